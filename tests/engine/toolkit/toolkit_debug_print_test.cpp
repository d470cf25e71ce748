/*
 * Checks how debug output is rationed: a limited number of bytes per time window, with the rest
 * queued and written in order as later windows open. A manual clock replaces the real one, so a
 * window passes only when a test advances it, and a sink collects each write in a vector.
 */
#include "engine/toolkit/toolkit_debug_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/platform_clock.h"

namespace qv {
namespace {

class DebugPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = setDebugPrintSink([this](std::string_view line) { written.emplace_back(line); });
    manual.advance(kDebugPrintWindowMs);  // whatever an earlier test wrote, its window is over
  }
  void TearDown() override {
    // Empties the queue into this fixture's sink before the previous one returns, so no line leaks
    // into the next test.
    manual.advance(100 * kDebugPrintWindowMs);
    setDebugPrintSink(previous_);
  }

  // Must stay above the ScopedClock, which refers to it: members are built in this order and
  // destroyed in reverse.
  ManualClock manual;
  ScopedClock scoped{manual};
  std::vector<std::string> written;

 private:
  DebugPrintSink previous_;
};

TEST_F(DebugPrintTest, ShortLinesGoOutAtOnceEachWithANewline) {
  debugPrint("[keyboard] phím kẹt");
  debugPrint("[worker] một\n[worker] hai");
  EXPECT_EQ(written, (std::vector<std::string>{"[keyboard] phím kẹt\n", "[worker] một\n", "[worker] hai\n"}));
  EXPECT_EQ(debugPrintPending(), 0u);
}

TEST_F(DebugPrintTest, BurstIsSpreadOverWindowsEachLineOnceInOrder) {
  const std::string body(499, 'x');  // with a 3-digit number and the newline: 503 bytes a line
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    std::string line = std::to_string(100 + i) + body;
    debugPrint(line);
    expected.push_back(line + "\n");
  }
  // Rounded down, because a line that does not fit in full waits for the next window.
  const std::size_t perWindow = kDebugPrintBytesPerWindow / 503;
  EXPECT_EQ(written.size(), perWindow);
  EXPECT_EQ(debugPrintPending(), 100 - perWindow);

  // One millisecond short of the window's end nothing may move; the last one, advanced below,
  // releases the next batch.
  manual.advance(kDebugPrintWindowMs - 1);
  EXPECT_EQ(written.size(), perWindow) << "the window is not over yet";
  debugPrint("muộn");  // waits behind the queued lines
  expected.push_back("muộn\n");
  manual.advance(1);
  EXPECT_EQ(written.size(), 2 * perWindow);

  manual.advance(10 * kDebugPrintWindowMs);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(debugPrintPending(), 0u);
}

TEST_F(DebugPrintTest, LineLongerThanAWindowStillGoesOutAlone) {
  const std::string longLine(kDebugPrintBytesPerWindow * 2, 'y');
  debugPrint("trước");
  debugPrint(longLine);
  debugPrint("sau");
  // The first line has used part of the window, so the long one waits. It then goes out whole in a
  // fresh window, though twice the limit, and uses it up, which holds the last line back for one
  // more.
  ASSERT_EQ(written.size(), 1u);
  manual.advance(kDebugPrintWindowMs);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1], longLine + "\n");
  manual.advance(kDebugPrintWindowMs);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[2], "sau\n");
}

}  // namespace
}  // namespace qv
