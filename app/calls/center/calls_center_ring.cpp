/*
 * Loops the ring tone through a plug-in that answers later with a player number, giving every
 * start its own shared flags so that a late answer cannot disturb a newer start.
 */
#include "app/calls/center/calls_center_ring.h"

#include "engine/toolkit/toolkit_channel.h"

namespace qv::calls {
namespace {

constexpr const char* kAudioChannel = "quorvel/audio";

void stopPlayer(std::int64_t player) {
  if (player != 0) invokeMethod(kAudioChannel, "stop", {{"player", player}}, {});
}

}  // namespace

void RingPlayer::start() {
  if (ringing()) return;
  wanted_ = std::make_shared<bool>(true);
  playing_ = std::make_shared<std::int64_t>(0);
  const Json args = {{"asset", "sounds/ring.wav"}, {"loop", true}, {"volume", kRingVolume}};
  invokeMethod(kAudioChannel, "play", args, [wanted = wanted_, playing = playing_](const ChannelResult& result) {
    if (!result.ok() || !result.value.is_object()) return;
    const std::int64_t player = result.value.value("player", std::int64_t{0});
    if (*wanted) {
      *playing = player;
    } else {
      stopPlayer(player);
    }
  });
}

void RingPlayer::stop() {
  if (!wanted_) return;
  *wanted_ = false;
  // Before the answer has come this is still 0 and nothing is sent; the answer then finds wanted
  // false and stops the player itself.
  stopPlayer(*playing_);
  *playing_ = 0;
}

}  // namespace qv::calls
