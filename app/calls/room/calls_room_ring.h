// The ring tone of in-app calls on the audio player ("quorvel/audio"):
// "sounds/ring.wav" looped, 0.8 for an incoming call, 0.35 for the caller's
// ring-back. Failures of the player are ignored.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::calls {

inline constexpr double kIncomingRingVolume = 0.8;
inline constexpr double kRingBackVolume = 0.35;

class RingPlayer {
 public:
  RingPlayer() = default;
  ~RingPlayer() { stop(); }
  RingPlayer(const RingPlayer&) = delete;
  RingPlayer& operator=(const RingPlayer&) = delete;

  // Plays the ring from its start (a ring already playing stops first).
  void start(bool caller);
  void stop();
  bool ringing() const { return playing_ != nullptr; }

 private:
  // The player of the newest start; its answer may come after a stop.
  struct Playing {
    int64_t player = 0;
    bool stopped = false;
  };
  std::shared_ptr<Playing> playing_;
};

}  // namespace qv::calls
