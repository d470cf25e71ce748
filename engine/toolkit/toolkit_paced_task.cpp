#include "engine/toolkit/toolkit_paced_task.h"

#include <glibmm/main.h>

#include <algorithm>

#include "platform/clock/platform_clock.h"

namespace qv {

PacedTask::PacedTask(std::function<void()> task, Pace pace) : task_(std::move(task)), pace_(pace) {}

void PacedTask::changed() {
  const std::int64_t now = clock().monotonicMicros() / 1000;
  if (!pending()) waitingSinceMs_ = now;
  if (lastCostUs_ < pace_.frameUs) {
    if (!pending()) {
      idle_ = Glib::signal_idle().connect(
          [this] {
            run();
            return false;
          },
          Glib::PRIORITY_DEFAULT_IDLE);
    }
    return;
  }
  // A slow run waits for the changes to pause, a change that already waited long keeps its time.
  const std::int64_t waited = now - waitingSinceMs_;
  if (timer_.active() && waited + pace_.pauseMs >= pace_.maxWaitMs) return;
  idle_.disconnect();
  timer_.start(std::min(pace_.pauseMs, std::max<std::int64_t>(0, pace_.maxWaitMs - waited)), [this] { run(); });
}

void PacedTask::cancel() {
  idle_.disconnect();
  timer_.cancel();
}

void PacedTask::run() {
  cancel();
  const std::int64_t start = clock().monotonicMicros();
  task_();
  lastCostUs_ = clock().monotonicMicros() - start;
}

}  // namespace qv
