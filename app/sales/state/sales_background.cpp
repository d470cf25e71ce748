/*
 * Repeats a callback by arming a new clock timer on each tick, and picks out the moments the
 * server connection comes up.
 */
#include "app/sales/state/sales_background.h"

#include <optional>
#include <utility>

#include "app/session/session_holders.h"

namespace qv::sales {

void RepeatingTimer::start(std::int64_t intervalMs, std::function<void()> fn) {
  cancel();
  intervalMs_ = intervalMs;
  fn_ = std::make_shared<std::function<void()>>(std::move(fn));
  arm();
}

void RepeatingTimer::arm() {
  std::weak_ptr<std::function<void()>> weak = fn_;
  id_ = clock().startTimer(intervalMs_, [this, weak] {
    auto fn = weak.lock();
    if (!fn) return;  // cancelled: this timer may be gone
    // Armed again before fn runs, so fn may cancel or destroy this timer: nothing here touches it
    // afterwards, and the local fn keeps the callback alive until it returns.
    arm();
    (*fn)();
  });
}

void RepeatingTimer::cancel() {
  if (id_) clock().cancelTimer(id_);
  id_ = 0;
  fn_.reset();
}

Subscription onOnlineEdge(Scope& scope, std::function<void()> fn) {
  auto last = std::make_shared<std::optional<bool>>(scope.read(session::serverConnectedProvider));
  return scope.listen(session::serverConnectedProvider, [last, fn = std::move(fn)](const std::optional<bool>& next) {
    // A connection already up at subscription gives no edge, as last starts from the current
    // value.
    const bool edge = next == true && *last != true;
    *last = next;
    if (edge) fn();
  });
}

}  // namespace qv::sales
