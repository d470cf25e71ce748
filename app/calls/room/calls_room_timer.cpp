#include "app/calls/room/calls_room_timer.h"

namespace qv::calls {

void CallTimer::start(std::int64_t delayMs, std::function<void()> fn) {
  cancel();
  auto pending = std::make_shared<Pending>();
  pending->clock = &clock();
  pending->fn = std::move(fn);
  pending_ = pending;
  pending->id = pending->clock->startTimer(delayMs, [this, weak = std::weak_ptr(pending)] {
    auto fired = weak.lock();
    if (!fired || pending_ != fired) return;
    pending_.reset();
    auto fn = std::move(fired->fn);
    if (fn) fn();
  });
}

void CallTimer::cancel() {
  if (!pending_) return;
  // A clock swapped since (tests) never hears of this id; the weak pointer
  // drops the run.
  if (pending_->clock == &clock()) pending_->clock->cancelTimer(pending_->id);
  pending_.reset();
}

}  // namespace qv::calls
