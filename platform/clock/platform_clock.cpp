/*
 * Supplies the process clock: a GLib-backed one by default, or whichever clock setClock has put in
 * its place. System timers are GLib sources attached to a main context, with a locked map from id
 * to source so that cancelling and firing can find them. The manual clock keeps its timers in a
 * plain map and runs them inside advanceMicros.
 */
#include "platform/clock/platform_clock.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace qv {
namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t monotonicMicros() override { return g_get_monotonic_time(); }
  std::int64_t nowMicros() override { return g_get_real_time(); }

  TimerId startTimer(std::int64_t delayMs, std::function<void()> callback,
                     GMainContext* context) override {
    auto* entry = new Entry{std::move(callback), 0, 0};
    GSource* source = g_timeout_source_new(static_cast<guint>(delayMs < 0 ? 0 : delayMs));
    g_source_set_callback(source, &SystemClock::fire, entry, &SystemClock::destroy);
    GMainContext* target = context ? context : g_main_context_get_thread_default();
    TimerId id = next_.fetch_add(1);
    entry->id = id;
    {
      // The lock spans attaching and storing: a timer that fires at once on another thread waits
      // in forget until its entry exists, so no stale entry stays behind.
      std::lock_guard lock(mutex_);
      entry->sourceId = g_source_attach(source, target);
      sources_[id] = source;
      g_source_ref(source);
    }
    g_source_unref(source);
    return id;
  }

  void cancelTimer(TimerId id) override {
    GSource* source = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto it = sources_.find(id);
      if (it == sources_.end()) return;
      source = it->second;
      sources_.erase(it);
    }
    // Done outside the lock, because destroying the source may destroy the callback, and its
    // captures could cancel timers of their own.
    g_source_destroy(source);
    g_source_unref(source);
  }

 private:
  struct Entry {
    std::function<void()> callback;
    TimerId id;
    guint sourceId;
  };

  static gboolean fire(gpointer data) {
    auto* entry = static_cast<Entry*>(data);
    // The id is dropped before the callback runs, so a callback that cancels its own timer finds
    // nothing to do.
    instance().forget(entry->id);
    auto callback = std::move(entry->callback);
    if (callback) callback();
    return G_SOURCE_REMOVE;
  }
  static void destroy(gpointer data) { delete static_cast<Entry*>(data); }

  void forget(TimerId id) {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    // Gives up the map's reference; GLib still holds the source while it dispatches it.
    g_source_unref(it->second);
    sources_.erase(it);
  }

 public:
  static SystemClock& instance() {
    static SystemClock clock;
    return clock;
  }

 private:
  std::atomic<TimerId> next_{1};
  std::mutex mutex_;
  std::map<TimerId, GSource*> sources_;
};

std::atomic<Clock*> installed{nullptr};

}  // namespace

Clock& clock() {
  Clock* c = installed.load();
  return c ? *c : SystemClock::instance();
}

// Swaps the pointer without taking ownership, so the clock must live until it is replaced.
Clock* setClock(Clock* clock) { return installed.exchange(clock); }

ManualClock::ManualClock(std::int64_t startMillis) : wallStartMillis_(startMillis) {}

std::int64_t ManualClock::monotonicMicros() { return micros_; }

std::int64_t ManualClock::nowMicros() { return wallStartMillis_ * 1000 + micros_; }

TimerId ManualClock::startTimer(std::int64_t delayMs, std::function<void()> callback,
                                GMainContext*) {
  TimerId id = nextId_++;
  // With micros_ at 5000, a delay of 20 ms falls due at 25000; a negative delay is due at once.
  timers_[id] = Pending{micros_ + (delayMs < 0 ? 0 : delayMs) * 1000, std::move(callback)};
  return id;
}

void ManualClock::cancelTimer(TimerId id) { timers_.erase(id); }

void ManualClock::advanceMicros(std::int64_t us) {
  const std::int64_t target = micros_ + us;
  for (;;) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // Picks the earliest due time. The strict comparison leaves ties to the lower id, the timer
      // started first.
      if (it->second.dueMicros <= target &&
          (due == timers_.end() || it->second.dueMicros < due->second.dueMicros)) {
        due = it;
      }
    }
    if (due == timers_.end()) break;
    // Time stands at the due moment during the callback. Advancing 20 ms from 0 fires a 10 ms
    // timer at 10000, and a 5 ms timer started there still fires, at 15000.
    micros_ = std::max(micros_, due->second.dueMicros);
    auto callback = std::move(due->second.callback);
    // Erased before the call, since the callback may start or cancel timers and so change the map.
    timers_.erase(due);
    if (callback) callback();
  }
  micros_ = target;
}

}  // namespace qv
