// The folding of the worker's log lines on their way to standard output.
#include "app/root/root_worker_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::root {
namespace {

using Lines = std::vector<std::string>;

// Times are passed in as milliseconds, so no test waits on a real clock; every call below is an
// offset from this base.
constexpr std::int64_t kStart = 1'700'000'000'000;

TEST(WorkerLogFoldingTest, TenLinesInAMinutePrintOnceThenTheCountBeforeTheNextLine) {
  WorkerLogFolding folding;
  EXPECT_EQ(folding.add("Mất kết nối", kStart), Lines{"[worker] Mất kết nối"});
  // Repeats 1 to 9 land 5 s to 45 s after the printed line, all inside the 60 s window, so each
  // returns no lines and only raises the count.
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(folding.add("Mất kết nối", kStart + i * 5'000), Lines{}) << "repeat " << i;
  }
  EXPECT_EQ(folding.repeats(), 9);
  EXPECT_EQ(folding.add("Đã kết nối", kStart + 50'000),
            (Lines{"[worker] (lặp lại 9 lần)", "[worker] Đã kết nối"}));
  EXPECT_EQ(folding.repeats(), 0);
}

TEST(WorkerLogFoldingTest, ARepeatFoldsOnlyWithinSixtySecondsOfThePrintedLine) {
  struct Case {
    const char* name;
    std::int64_t secondAfterMs;
    Lines second;
  };
  // The limit is inclusive: 60'000 ms still folds and 60'001 ms prints. Nothing was folded before
  // the second printing, so no count line precedes it.
  const Case cases[] = {
      {"at once", 0, {}},
      {"exactly 60 s later", 60'000, {}},
      {"1 ms past 60 s", 60'001, {"[worker] a"}},
      {"much later", 3'600'000, {"[worker] a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerLogFolding folding;
    folding.add("a", kStart);
    EXPECT_EQ(folding.add("a", kStart + c.secondAfterMs), c.second);
  }
}

TEST(WorkerLogFoldingTest, TheWindowRunsFromThePrintingNotFromTheLastRepeat) {
  WorkerLogFolding folding;
  folding.add("a", kStart);
  EXPECT_EQ(folding.add("a", kStart + 40'000), Lines{});
  // 80 s after the printed line, though only 40 s after the last repeat: printed again, its
  // pending count first.
  EXPECT_EQ(folding.add("a", kStart + 80'000), (Lines{"[worker] (lặp lại 1 lần)", "[worker] a"}));
  // The printing at 80 s opened a new window, so this line is only 20 s into it and folds.
  EXPECT_EQ(folding.add("a", kStart + 100'000), Lines{});
}

TEST(WorkerLogFoldingTest, DifferentLinesAllPrintWithoutCounts) {
  WorkerLogFolding folding;
  EXPECT_EQ(folding.add("a", kStart), Lines{"[worker] a"});
  EXPECT_EQ(folding.add("b", kStart + 1), Lines{"[worker] b"});
  // "a" was printed 2 ms earlier, but "b" came between, and only the latest line is compared.
  EXPECT_EQ(folding.add("a", kStart + 2), Lines{"[worker] a"});
  EXPECT_EQ(folding.add("", kStart + 3), Lines{"[worker] "});
}

}  // namespace
}  // namespace qv::root
