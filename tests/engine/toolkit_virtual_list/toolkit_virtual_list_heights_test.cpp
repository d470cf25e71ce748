// The offset math behind the virtual list, checked against a plain walk over the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "engine/toolkit/toolkit_virtual_list_heights.h"

namespace qv {
namespace {

// Sums the heights of the rows before index, so index may equal the row count and then gives the
// total. The 64-bit start value keeps the whole sum in 64 bits.
std::int64_t naiveTop(const std::vector<int>& heights, std::size_t index) {
  return std::accumulate(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(index), std::int64_t{0});
}

// Picks the first row whose bottom edge lies strictly past y. With {3, 0, 0, 5}, y = 2 gives row 0
// and y = 3 gives row 3, because the zero-height rows end at 3 too. A negative y gives row 0, a y
// at or past the total gives the last row, and an empty list gives 0.
std::size_t naiveIndexAt(const std::vector<int>& heights, std::int64_t y) {
  std::int64_t top = 0;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    top += heights[i];
    if (y < top) return i;
  }
  return heights.empty() ? 0 : heights.size() - 1;
}

// Offsets are checked up to and including the end, and positions 3 px beyond both ends to cover
// the clamping. A failed ASSERT leaves only this helper, so a caller that loops has to check for
// it.
void expectMatches(const VirtualListHeights& tree, const std::vector<int>& heights) {
  ASSERT_EQ(tree.size(), heights.size());
  ASSERT_EQ(tree.total(), naiveTop(heights, heights.size()));
  for (std::size_t i = 0; i <= heights.size(); ++i) ASSERT_EQ(tree.top(i), naiveTop(heights, i)) << i;
  for (std::int64_t y = -3; y <= tree.total() + 3; ++y) ASSERT_EQ(tree.indexAt(y), naiveIndexAt(heights, y)) << y;
}

TEST(VirtualListHeights, OffsetsOfSmallListsIncludingZeroHeightRows) {
  const std::vector<std::vector<int>> cases = {
      {}, {7}, {0}, {3, 0, 0, 5}, {0, 0, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {1, 2, 3, 4, 5, 6, 7}, {9, 0},
  };
  for (const auto& heights : cases) {
    VirtualListHeights tree;
    tree.assign(heights);
    expectMatches(tree, heights);
  }
}

// The fixed seed makes each run repeat the same edits. The plain vector gets each edit too and
// serves as the reference.
TEST(VirtualListHeights, RandomEditsMatchAPlainWalk) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> height(0, 60);
  std::vector<int> heights(37);
  for (int& h : heights) h = height(random);
  VirtualListHeights tree;
  tree.assign(heights);
  for (int step = 0; step < 300; ++step) {
    const int op = static_cast<int>(random() % 3);
    if (op == 0 && !heights.empty()) {
      const std::size_t i = random() % heights.size();
      const int h = height(random);
      // set() reports whether the height changed, so this compares with the old value before the
      // next line overwrites it.
      EXPECT_EQ(tree.set(i, h, true), h != heights[i]);
      heights[i] = h;
      EXPECT_TRUE(tree.measured(i));
    } else if (op == 1) {
      // The position may equal the size, which appends; the inserted batch may be empty.
      const std::size_t at = random() % (heights.size() + 1);
      std::vector<int> added(random() % 5);
      for (int& h : added) h = height(random);
      tree.insert(at, added);
      heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
      for (std::size_t k = 0; k < added.size(); ++k) EXPECT_FALSE(tree.measured(at + k));
    } else if (!heights.empty()) {
      const std::size_t at = random() % heights.size();
      // Capped at the rows left after at; erasing zero rows is also tried.
      const std::size_t n = std::min<std::size_t>(random() % 4, heights.size() - at);
      tree.erase(at, n);
      heights.erase(heights.begin() + static_cast<std::ptrdiff_t>(at),
                    heights.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    expectMatches(tree, heights);
    // Stops at the first mismatch, as later steps would build on it.
    if (HasFatalFailure()) return;
  }
}

TEST(VirtualListHeights, ForgettingMeasurementsKeepsHeights) {
  VirtualListHeights tree;
  tree.assign({10, 20, 30});
  tree.set(1, 25, true);
  tree.forgetMeasurements();
  EXPECT_FALSE(tree.measured(1));
  EXPECT_EQ(tree.height(1), 25);
  EXPECT_EQ(tree.total(), 65);
}

TEST(VirtualListHeights, LargeListOffsets) {
  // 100,000 rows of 1 to 4 lines: the descent must agree with the sums at every row boundary.
  std::vector<int> heights(100'000);
  for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = 18 * static_cast<int>(1 + i % 4) + 6;
  VirtualListHeights tree;
  tree.assign(heights);
  std::int64_t top = 0;
  // 997 leaves remainder 1 when divided by 4, so successive samples cycle through all four
  // heights: 24, 42, 60 and 78.
  for (std::size_t i = 0; i < heights.size(); i += 997) {
    top = naiveTop(heights, i);
    ASSERT_EQ(tree.top(i), top);
    ASSERT_EQ(tree.indexAt(top), i);
    ASSERT_EQ(tree.indexAt(top + heights[i] - 1), i);
  }
  // The total is one past the last pixel and still maps to the last row.
  EXPECT_EQ(tree.indexAt(tree.total()), heights.size() - 1);
}

}  // namespace
}  // namespace qv
