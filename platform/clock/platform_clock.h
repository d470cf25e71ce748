// The one source of time: "now" and timers. Production uses the system clock and GLib timeouts;
// tests install a ManualClock and advance it, so waits and back-offs never sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

typedef struct _GMainContext GMainContext;

namespace qv {

using TimerId = std::uint64_t;

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic microseconds, for durations.
  virtual std::int64_t monotonicMicros() = 0;
  // Wall-clock epoch microseconds; nowMillis is derived from it.
  virtual std::int64_t nowMicros() = 0;
  // Wall-clock epoch milliseconds, for stored times.
  std::int64_t nowMillis() { return nowMicros() / 1000; }
  // Runs the callback once after delayMs on the given context (nullptr: the thread-default
  // context of the caller). Returns an id for cancelTimer; never 0.
  virtual TimerId startTimer(std::int64_t delayMs, std::function<void()> callback,
                             GMainContext* context = nullptr) = 0;
  // Cancelling an unknown or already fired timer does nothing.
  virtual void cancelTimer(TimerId id) = 0;
};

// The process clock. Until setClock is called it is the system clock.
Clock& clock();
// Installs a clock (tests); nullptr restores the system clock. Returns the previous one.
Clock* setClock(Clock* clock);

// Epoch milliseconds from the process clock.
inline std::int64_t nowMillis() { return clock().nowMillis(); }

// A clock that only moves when told. Timers fire inside advance(), in due order, on the thread
// that advances; the context argument is ignored.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMillis = 1'700'000'000'000);
  std::int64_t monotonicMicros() override;
  std::int64_t nowMicros() override;
  TimerId startTimer(std::int64_t delayMs, std::function<void()> callback,
                     GMainContext* context = nullptr) override;
  void cancelTimer(TimerId id) override;

  // Moves time on by ms (advanceMicros: by us), firing every timer that falls due (also timers started by callbacks).
  void advance(std::int64_t ms) { advanceMicros(ms * 1000); }
  void advanceMicros(std::int64_t us);
  std::size_t pendingTimers() const { return timers_.size(); }

 private:
  struct Pending {
    std::int64_t dueMicros;
    std::function<void()> callback;
  };
  std::int64_t micros_ = 0;
  std::int64_t wallStartMillis_;
  TimerId nextId_ = 1;
  std::map<TimerId, Pending> timers_;
};

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(setClock(&clock)) {}
  ~ScopedClock() { setClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace qv
