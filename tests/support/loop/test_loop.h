// Waiting in tests by running a GMainContext: until a condition holds, or only what is ready now.
// A null context means the global default one, as for g_main_context_iteration().
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace qv::test {

namespace loop_detail {

// A real-time source on GLib's monotonic clock (not qv::clock(), which tests stop) that only ends
// a wait that would otherwise hang; it never decides an outcome that passes.
class Guard {
 public:
  Guard(GMainContext* context, int seconds)
      : source_(g_timeout_source_new_seconds(static_cast<guint>(seconds > 0 ? seconds : 1))) {
    g_source_set_callback(source_, &Guard::on_expired_cb, &expired_, nullptr);
    g_source_attach(source_, context);
  }
  ~Guard() {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  bool expired() const { return expired_; }

 private:
  static gboolean on_expired_cb(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }

  GSource* source_;
  bool expired_ = false;
};

// Wakes a blocked iteration every 10 ms so a condition that changes without a source of its own
// being dispatched (another thread's flag, another process's file) is looked at again.
class WakeUp {
 public:
  explicit WakeUp(GMainContext* context) : source_(g_timeout_source_new(10)) {
    g_source_set_callback(source_, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(source_, context);
  }
  ~WakeUp() {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

 private:
  GSource* source_;
};

}  // namespace loop_detail

// Iterates context, blocking between events, until done() holds; false when the guard of
// guardSeconds real seconds ran out first. done() is read on each wake-up, so it must change
// through something dispatched on context; otherwise use pollUntil.
inline bool pumpUntil(const std::function<bool()>& done, GMainContext* context = nullptr, int guardSeconds = 20) {
  if (done()) return true;
  loop_detail::Guard guard(context, guardSeconds);
  // done() is asked once per turn and its answer kept: a condition that acts (drop the sockets,
  // take a message) must not be asked again once it held.
  bool held = false;
  while (!(held = done()) && !guard.expired()) g_main_context_iteration(context, TRUE);
  return held;
}

// pumpUntil for conditions that change on another thread or in another process.
inline bool pollUntil(const std::function<bool()>& done, GMainContext* context = nullptr, int guardSeconds = 20) {
  loop_detail::WakeUp wake(context);
  return pumpUntil(done, context, guardSeconds);
}

// Runs what is ready on context without waiting. Bounded, so a source that is always ready
// cannot turn a drain into a hang.
inline void drainContext(GMainContext* context = nullptr) {
  for (int turn = 0; turn < 10000 && g_main_context_iteration(context, FALSE); ++turn) {
  }
}

// Waits until an asynchronous answer fills slot and takes it out. When the guard runs out the
// test fails and a default value is returned, so the test goes on to its end instead of hanging.
template <class T>
T awaitSlot(std::optional<T>& slot, GMainContext* context = nullptr, int guardSeconds = 20) {
  if (!pumpUntil([&] { return slot.has_value(); }, context, guardSeconds)) {
    ADD_FAILURE() << "no answer within " << guardSeconds << " s";
    return T{};
  }
  return std::move(*slot);
}

}  // namespace qv::test
