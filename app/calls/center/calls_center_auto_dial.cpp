/*
 * Makes changed copies of the dialer's state and looks up the queue entry at its position.
 */
#include "app/calls/center/calls_center_auto_dial.h"

namespace qv::calls {

AutoDialState AutoDialState::copyWith(const Changes& changes) const {
  AutoDialState next = *this;
  if (changes.index) next.index = *changes.index;
  if (changes.countdown) next.countdown = changes.countdown;
  if (changes.paused) next.paused = *changes.paused;
  if (changes.message) next.message = changes.message;
  // The clears come after the assignments, which is what lets them win.
  if (changes.clearCountdown) next.countdown.reset();
  if (changes.clearMessage) next.message.reset();
  return next;
}

std::optional<Json> AutoDialState::current() const {
  // A negative index must be refused before the cast to size_t, which would make it huge.
  if (!queue.is_array() || index < 0 || index >= static_cast<int>(queue.size())) return std::nullopt;
  return queue[static_cast<size_t>(index)];
}

}  // namespace qv::calls
