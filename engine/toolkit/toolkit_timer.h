// Timers that belong to an owner: dropping the Timer, or destroying the widget it is bound to,
// cancels it. Built on qv::clock(), so tests advance them with a ManualClock instead of sleeping.
// Callbacks run on the interface thread; what they throw is reported, not passed on.
//
//   class Clock : public Gtk::DrawingArea {
//     qv::Timer tick_;  // cancelled with the widget
//     void on_map() override { ...; tick_.startPeriodic(1000, [this] { queue_draw(); }); }
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/toolkit/toolkit_subscription.h"

namespace Gtk {
class Widget;
}

namespace qv {

class Timer {
 public:
  Timer() = default;
  // Also cancelled (for good) when owner is destroyed.
  explicit Timer(Gtk::Widget& owner);
  ~Timer();
  Timer(Timer&&) noexcept = default;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Runs fn once after delayMs. Starting again replaces what was pending.
  void start(std::int64_t delayMs, std::function<void()> fn);
  // Runs fn every intervalMs (the first time after one interval) until cancelled.
  void startPeriodic(std::int64_t intervalMs, std::function<void()> fn);
  void cancel();
  bool active() const;

 private:
  struct State;
  void arm(std::int64_t delayMs, std::int64_t intervalMs, std::function<void()> fn);

  std::shared_ptr<State> state_;
  Subscription ownerGone_;
};

// A new timer that belongs to owner and lives as long as it (for widgets that are not subclassed).
Timer& widgetTimer(Gtk::Widget& owner);

}  // namespace qv
