/*
 * Starts and stops the looped ring over the audio channel, whose player id arrives later than the
 * request.
 */
#include "app/calls/room/calls_room_ring.h"

#include "engine/toolkit/toolkit_channel.h"

namespace qv::calls {
namespace {

constexpr char kAudioChannel[] = "quorvel/audio";

void stopPlayer(int64_t player) { invokeMethod(kAudioChannel, "stop", {{"player", player}}, {}); }

}  // namespace

void RingPlayer::start(bool caller) {
  stop();
  auto playing = std::make_shared<Playing>();
  playing_ = playing;
  invokeMethod(
      kAudioChannel, "play",
      {{"asset", "sounds/ring.wav"}, {"loop", true}, {"volume", caller ? kRingBackVolume : kIncomingRingVolume}},
      [playing](const ChannelResult& result) {
        if (!result.ok()) return;
        playing->player = result.value.value("player", int64_t{0});
        // The stop came before the id was known, so it is carried out here. The callback shares
        // the Playing record, so this works even after the RingPlayer is gone.
        if (playing->stopped && playing->player != 0) stopPlayer(playing->player);
      });
}

void RingPlayer::stop() {
  if (!playing_) return;
  playing_->stopped = true;
  if (playing_->player != 0) stopPlayer(playing_->player);
  playing_.reset();
}

}  // namespace qv::calls
