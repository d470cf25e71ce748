/*
 * Runs the waiting helpers against a private GMainContext made by each test. Callbacks write to
 * flags and counters that are locals of the test, and the checks read those after a helper
 * returns. A source holding such an address must therefore be gone before its test ends.
 */
#include "tests/support/loop/test_loop.h"

#include <gtest/gtest-spi.h>

#include <atomic>
#include <optional>
#include <thread>

namespace qv::test {
namespace {

// A context of the test's own, so a wait on it must not run the default one.
class OwnContext {
 public:
  OwnContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~OwnContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  GMainContext* get() const { return context_; }

  // The constructor's push made this thread the context's owner, so GLib calls work directly and
  // it has run when invoke returns; called from another thread, it would be queued instead. The
  // destroy callback frees the heap copy either way.
  void invoke(std::function<void()> work) const {
    auto* held = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, [](gpointer data) {
      (*static_cast<std::function<void()>*>(data))();
      return G_SOURCE_REMOVE;
    }, held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

 private:
  GMainContext* context_;
};

TEST(TestLoop, PumpUntilRunsTheGivenContextOnly) {
  OwnContext own;
  bool onOwn = false;
  bool onDefault = false;
  g_idle_add([](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &onDefault);
  own.invoke([&] { onOwn = true; });
  EXPECT_TRUE(pumpUntil([&] { return onOwn; }, own.get()));
  EXPECT_FALSE(onDefault);
  // Shows the idle source was pending all along, and removes it before onDefault, whose address it
  // holds, goes out of scope.
  drainContext();
  EXPECT_TRUE(onDefault);
}

TEST(TestLoop, AnUnmetConditionEndsWithTheGuard) {
  OwnContext own;
  EXPECT_FALSE(pumpUntil([] { return false; }, own.get(), 1));
  EXPECT_FALSE(g_main_context_pending(own.get())) << "the guard leaves nothing behind";
}

TEST(TestLoop, PollUntilSeesAChangeMadeOnAnotherThread) {
  OwnContext own;
  std::atomic<bool> set{false};
  std::thread other([&] { set = true; });
  // Setting the flag dispatches nothing on this context; without the 10 ms wake-up, a blocked
  // iteration would sleep until the 20-second guard.
  EXPECT_TRUE(pollUntil([&] { return set.load(); }, own.get()));
  other.join();
  EXPECT_FALSE(g_main_context_pending(own.get())) << "the wake-up source is gone";
}

TEST(TestLoop, DrainRunsWhatIsReadyAndStopsAtAnAlwaysReadySource) {
  OwnContext own;
  int ready = 0;
  bool later = false;
  for (int i = 0; i < 3; ++i) own.invoke([&] { ++ready; });
  GSource* timeout = g_timeout_source_new_seconds(60);
  g_source_set_callback(timeout, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &later, nullptr);
  g_source_attach(timeout, own.get());
  drainContext(own.get());
  EXPECT_EQ(ready, 3);
  EXPECT_FALSE(later) << "a drain never waits";
  g_source_destroy(timeout);
  g_source_unref(timeout);

  int turns = 0;
  GSource* spinning = g_idle_source_new();
  g_source_set_callback(spinning, [](gpointer count) -> gboolean {
    ++*static_cast<int*>(count);
    return G_SOURCE_CONTINUE;
  }, &turns, nullptr);
  g_source_attach(spinning, own.get());
  // The source stays ready after every dispatch, so the drain returns through its limit of 10000
  // turns.
  drainContext(own.get());
  EXPECT_GT(turns, 0);
  g_source_destroy(spinning);
  g_source_unref(spinning);
}

TEST(TestLoop, AwaitSlotTakesTheAnswerOrFailsTheTest) {
  OwnContext own;
  std::optional<std::string> slot;
  own.invoke([&] { slot = "trả lời"; });
  EXPECT_EQ(awaitSlot(slot, own.get()), "trả lời");

  std::optional<int> never;
  // Starts at -1 so that the 0 below can only come from awaitSlot's default value.
  int got = -1;
  EXPECT_NONFATAL_FAILURE(got = awaitSlot(never, own.get(), 1), "no answer");
  EXPECT_EQ(got, 0);
}

}  // namespace
}  // namespace qv::test
