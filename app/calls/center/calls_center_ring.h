// The ring tone of an incoming call-centre call: "sounds/ring.wav" in a loop on the audio plug-in
// ("quorvel/audio"). Failures are ignored: a call rings silently rather than not at all.
// Interface thread.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::calls {

inline constexpr double kRingVolume = 0.8;

class RingPlayer {
 public:
  RingPlayer() = default;
  ~RingPlayer() { stop(); }
  RingPlayer(const RingPlayer&) = delete;
  RingPlayer& operator=(const RingPlayer&) = delete;

  void start();
  // Also stops a tone whose start is still on its way.
  void stop();
  bool ringing() const { return wanted_ && *wanted_; }

 private:
  // One per start, shared with its answer, which may come after a stop or after this player is
  // gone: a tone that is no longer wanted is stopped as soon as its player is known.
  std::shared_ptr<bool> wanted_;
  std::shared_ptr<std::int64_t> playing_;
};

}  // namespace qv::calls
