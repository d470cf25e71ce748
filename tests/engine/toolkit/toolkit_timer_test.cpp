/*
 * Checks Timer, and the helpers that tie a callback to a widget's life, mostly against a clock
 * that moves only when a test advances it. A test starts a timer, steps the clock up to or past
 * the due moment and counts the runs; pendingTimers then shows whether anything is still
 * scheduled. The system clock test turns the real main loop instead, and the widget guard tests
 * destroy a label and look at which callbacks still come.
 */
#include "engine/toolkit/toolkit_timer.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }
  // Declared first because scoped is built from it; it is then also destroyed last.
  ManualClock manual;
  ScopedClock scoped{manual};
};

TEST_F(TimerTest, OneShotFiresOnceWhenDue) {
  Timer timer;
  int runs = 0;
  timer.start(300, [&] { ++runs; });
  EXPECT_TRUE(timer.active());
  manual.advance(299);
  EXPECT_EQ(runs, 0);
  manual.advance(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(timer.active());
  manual.advance(10'000);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, StartingAgainReplacesThePendingRun) {
  Timer timer;
  std::vector<int> runs;
  timer.start(300, [&] { runs.push_back(1); });
  manual.advance(200);
  // Started at 200, so the run is due at 500 and the one planned for 300 is gone: nothing has run
  // at 400, and only the second callback runs at 500.
  timer.start(300, [&] { runs.push_back(2); });  // a search box's delay, restarted by typing
  manual.advance(200);
  EXPECT_TRUE(runs.empty());
  manual.advance(100);
  EXPECT_EQ(runs, (std::vector<int>{2}));
  EXPECT_EQ(manual.pendingTimers(), 0u);
}

TEST_F(TimerTest, PeriodicTicksUntilCancelledEvenFromItsOwnTick) {
  Timer timer;
  int ticks = 0;
  timer.startPeriodic(1000, [&] {
    if (++ticks == 3) timer.cancel();
  });
  manual.advance(999);
  EXPECT_EQ(ticks, 0);
  manual.advance(1);
  EXPECT_EQ(ticks, 1);
  // One step covers two due moments, 2000 and 3000, and each gets its own tick. The third tick
  // cancels the timer from inside its callback.
  manual.advance(2000);
  EXPECT_EQ(ticks, 3);
  manual.advance(5000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(manual.pendingTimers(), 0u);
}

TEST_F(TimerTest, DroppingTheTimerCancelsIt) {
  int runs = 0;
  auto timer = std::make_unique<Timer>();
  timer->startPeriodic(2000, [&] { ++runs; });
  timer.reset();
  manual.advance(10'000);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(manual.pendingTimers(), 0u);
}

TEST_F(TimerTest, TickMayDestroyTheTimer) {
  int runs = 0;
  auto timer = std::make_unique<Timer>();
  timer->startPeriodic(100, [&] {
    ++runs;
    // Destroys the timer while it is calling this very callback. Nine more ticks would fit into
    // the 1000 advanced, and none of them may come.
    timer.reset();
  });
  manual.advance(1000);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, OwnerDestroyedCancelsForGood) {
  auto* owner = Gtk::make_managed<Gtk::Label>("đồng hồ");
  // This reference keeps the widget's memory after it is destroyed, so the test can tell a
  // destroyed owner from a freed one.
  g_object_ref_sink(owner->gobj());
  Timer bound(*owner);
  int boundRuns = 0;
  int ownedRuns = 0;
  bound.startPeriodic(1000, [&] { ++boundRuns; });
  widgetTimer(*owner).startPeriodic(1000, [&] { ++ownedRuns; });
  manual.advance(1000);
  EXPECT_EQ(boundRuns, 1);
  EXPECT_EQ(ownedRuns, 1);

  gtk_widget_destroy(GTK_WIDGET(owner->gobj()));
  g_object_unref(owner->gobj());
  manual.advance(5000);
  EXPECT_EQ(boundRuns, 1);
  EXPECT_EQ(ownedRuns, 1);
  bound.start(10, [&] { ++boundRuns; });
  manual.advance(100);
  EXPECT_EQ(boundRuns, 1) << "a timer of a destroyed owner does not start again";
  EXPECT_EQ(manual.pendingTimers(), 0u);
}

TEST_F(TimerTest, WhatATickThrowsIsReported) {
  std::vector<std::string> reported;
  auto previous = setPlatformErrorHook([&](const std::string& error, const std::string&) {
    reported.push_back(error);
    return true;
  });
  Timer timer;
  timer.startPeriodic(10, [] { throw std::runtime_error("lỗi nhịp"); });
  manual.advance(20);
  // Put back before the checks: the hook refers to a local list, and a failing ASSERT leaves the
  // test at once.
  setPlatformErrorHook(previous);
  ASSERT_EQ(reported.size(), 2u) << "and the timer keeps ticking";
  EXPECT_NE(reported[0].find("lỗi nhịp"), std::string::npos);
}

TEST(SystemClockTimerTest, RunsOnTheMainLoop) {
  test::initGtk();
  Timer timer;
  bool ran = false;
  // Even a delay of 0 waits for a turn of the main loop.
  timer.start(0, [&] { ran = true; });
  EXPECT_FALSE(ran) << "never inside start";
  EXPECT_TRUE(test::pollUntil([&] { return ran; }));
}

TEST(WidgetGuardTest, ReplyForADestroyedWidgetIsDropped) {
  test::initGtk();
  auto* label = Gtk::make_managed<Gtk::Label>("đang tải");
  g_object_ref_sink(label->gobj());
  std::vector<std::string> shown;
  auto reply = whileAlive(*label, [&](const std::string& text) { shown.push_back(text); });
  WidgetGuard guard(*label);
  // Passes through while the label lives; the same wrapper must swallow the call made after the
  // destroy.
  reply("một");
  gtk_widget_destroy(GTK_WIDGET(label->gobj()));
  reply("hai");
  EXPECT_EQ(shown, (std::vector<std::string>{"một"}));
  EXPECT_FALSE(guard.alive());
  int called = 0;
  auto late = onDestroyed(*label, [&] { ++called; });
  EXPECT_EQ(called, 1) << "already destroyed: at once";
  g_object_unref(label->gobj());
}

TEST(WidgetGuardTest, WidgetDeletedFromCppCountsAsDestroyed) {
  test::initGtk();
  // Created with plain new, not as managed, so that the test can delete it itself.
  auto* label = new Gtk::Label("đang tải");
  WidgetGuard guard(*label);
  int ended = 0;
  auto subscription = onDestroyed(*label, [&] { ++ended; });
  // Adds 10 so that a cancelled callback that still ran would show: 11 instead of 1.
  auto cancelled = onDestroyed(*label, [&] { ended += 10; });
  cancelled.cancel();
  EXPECT_TRUE(guard.alive());
  delete label;
  EXPECT_FALSE(guard.alive());
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace qv
