/*
 * Runs one-shot and periodic callbacks on the current clock. Starting a timer stops the previous
 * run, stores the callback in a shared state and schedules a clock timer that holds that state
 * only weakly. When it fires, a periodic run is scheduled again before the callback is called, and
 * a one-shot is cleared. Cancelling, dropping the timer or destroying its owner all end in the
 * same stop step.
 */
#include "engine/toolkit/toolkit_timer.h"

#include <gtkmm/widget.h>

#include <vector>

#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"

namespace qv {

struct Timer::State {
  Clock* clock = nullptr;  // the clock the pending run was started on
  TimerId id = 0;
  unsigned generation = 0;  // a run started before the last cancel/start does nothing
  std::int64_t intervalMs = 0;
  bool ownerGone = false;
  std::shared_ptr<std::function<void()>> fn;

  void stop() {
    // A clock swapped since (tests) never hears of this id; the generation check drops the run.
    if (id != 0 && clock == &qv::clock()) clock->cancelTimer(id);
    id = 0;
    // A run scheduled at generation 4 finds 5 here after a stop, and returns without calling
    // anything.
    ++generation;
    fn.reset();
  }

  static void schedule(const std::shared_ptr<State>& state, std::int64_t delayMs) {
    state->clock = &qv::clock();
    state->id = state->clock->startTimer(
        delayMs, [weak = std::weak_ptr(state), generation = state->generation] { fire(weak, generation); });
  }

  static void fire(const std::weak_ptr<State>& weak, unsigned generation) {
    auto state = weak.lock();
    if (!state || state->generation != generation) return;
    state->id = 0;
    auto fn = state->fn;  // the callback may cancel or drop the timer while it runs
    if (state->intervalMs > 0) {
      // Rescheduled before the callback runs, so a cancel() inside it stops this next run too.
      schedule(state, state->intervalMs);
    } else {
      state->fn.reset();
    }
    // Lets the state go at once if the callback drops the timer; the local fn keeps the closure
    // alive.
    state.reset();
    if (fn && *fn) runGuarded(*fn);
  }
};

Timer::Timer(Gtk::Widget& owner) : state_(std::make_shared<State>()) {
  // The hook refers to the state, not to the Timer, so it still works after a move.
  ownerGone_ = onDestroyed(owner, [weak = std::weak_ptr(state_)] {
    if (auto state = weak.lock()) {
      state->ownerGone = true;
      state->stop();
    }
  });
}

Timer::~Timer() { cancel(); }

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    cancel();
    state_ = std::move(other.state_);
    ownerGone_ = std::move(other.ownerGone_);
  }
  return *this;
}

void Timer::start(std::int64_t delayMs, std::function<void()> fn) { arm(delayMs, 0, std::move(fn)); }

void Timer::startPeriodic(std::int64_t intervalMs, std::function<void()> fn) {
  // A zero interval would spin the main loop.
  arm(intervalMs, intervalMs > 0 ? intervalMs : 1, std::move(fn));
}

void Timer::arm(std::int64_t delayMs, std::int64_t intervalMs, std::function<void()> fn) {
  // A default-constructed or moved-from timer has no state yet.
  if (!state_) state_ = std::make_shared<State>();
  if (state_->ownerGone) return;
  state_->stop();
  state_->intervalMs = intervalMs;
  state_->fn = std::make_shared<std::function<void()>>(std::move(fn));
  State::schedule(state_, delayMs);
}

void Timer::cancel() {
  if (state_) state_->stop();
}

// Inside its own callback a one-shot is already inactive, a periodic timer still active.
bool Timer::active() const { return state_ && state_->id != 0; }

Timer& widgetTimer(Gtk::Widget& owner) {
  using Timers = std::vector<std::unique_ptr<Timer>>;
  static const GQuark quark = g_quark_from_static_string("qv-widget-timers");
  GObject* object = G_OBJECT(owner.gobj());
  auto* timers = static_cast<Timers*>(g_object_get_qdata(object, quark));
  if (!timers) {
    timers = new Timers();
    g_object_set_qdata_full(object, quark, timers, [](gpointer data) { delete static_cast<Timers*>(data); });
  }
  // Held by pointer, so returned references survive the vector's growth.
  timers->push_back(std::make_unique<Timer>(owner));
  return *timers->back();
}

}  // namespace qv
