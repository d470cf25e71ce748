// A one-shot timer of the call room on the process clock (so tests move it with
// a manual clock), without a widget to belong to: dropping or cancelling it
// drops what was pending.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock/platform_clock.h"

namespace qv::calls {

class CallTimer {
 public:
  CallTimer() = default;
  ~CallTimer() { cancel(); }
  CallTimer(const CallTimer&) = delete;
  CallTimer& operator=(const CallTimer&) = delete;

  // Runs fn once after delayMs; starting again replaces what was pending.
  void start(std::int64_t delayMs, std::function<void()> fn);
  void cancel();
  bool armed() const { return pending_ != nullptr; }

 private:
  struct Pending {
    Clock* clock = nullptr;
    TimerId id = 0;
    std::function<void()> fn;
  };
  std::shared_ptr<Pending> pending_;
};

}  // namespace qv::calls
