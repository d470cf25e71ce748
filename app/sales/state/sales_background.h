// The two pieces every sales background job is made of: a timer that repeats until its owner is
// gone, and the online edge (the connection is up after it was not).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/clock/platform_clock.h"

namespace qv::sales {

// Runs fn every intervalMs (the first time after one interval) until cancelled or destroyed.
class RepeatingTimer {
 public:
  RepeatingTimer() = default;
  ~RepeatingTimer() { cancel(); }
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  void start(std::int64_t intervalMs, std::function<void()> fn);
  void cancel();

 private:
  void arm();
  std::int64_t intervalMs_ = 0;
  std::shared_ptr<std::function<void()>> fn_;
  TimerId id_ = 0;
};

// Calls fn each time the server connection turns up after it was down or unknown.
Subscription onOnlineEdge(Scope& scope, std::function<void()> fn);

}  // namespace qv::sales
