#include "engine/toolkit/toolkit_paced_task.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/clock/platform_clock.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

class PacedTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }
  static void runIdles() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  ManualClock manual;
  ScopedClock scoped{manual};
};

TEST_F(PacedTaskTest, RunsOncePerIdleWhileCheapAndWaitsForAPauseOnceSlow) {
  int runs = 0;
  std::int64_t costUs = 0;
  PacedTask task(
      [&] {
        ++runs;
        manual.advanceMicros(costUs);
      },
      {8000, 300, 2000});
  task.changed();
  task.changed();
  EXPECT_EQ(runs, 0) << "never on the change's own turn";
  runIdles();
  EXPECT_EQ(runs, 1) << "two changes, one run";

  costUs = 20000;
  task.changed();
  runIdles();
  EXPECT_EQ(runs, 2);
  // The run took longer than a frame: the next waits until the changes pause.
  task.changed();
  runIdles();
  manual.advance(200);
  task.changed();
  manual.advance(200);
  EXPECT_EQ(runs, 2);
  manual.advance(150);
  EXPECT_EQ(runs, 3);

  // Changes that never pause still get their run within the bound.
  std::int64_t waited = 0;
  while (runs == 3 && waited < 5000) {
    task.changed();
    manual.advance(100);
    waited += 100;
  }
  EXPECT_EQ(runs, 4);
  EXPECT_LE(waited, 2100);

  task.changed();
  EXPECT_TRUE(task.pending());
  task.cancel();
  manual.advance(5000);
  runIdles();
  EXPECT_EQ(runs, 4);
}

}  // namespace
}  // namespace qv
