/*
 * Keeps the row heights in a plain array, with a Fenwick tree of 64-bit sums over it. Changing one
 * height patches the tree in place, while loading, inserting and erasing rows edit the array and
 * build the tree anew. Offset lookups read the tree and the total, so a change to heights_ has to
 * reach both before the next lookup.
 */
#include "engine/toolkit/toolkit_virtual_list_heights.h"

#include <algorithm>

namespace qv {

void VirtualListHeights::assign(std::vector<int> estimates) {
  heights_ = std::move(estimates);
  measured_.assign(heights_.size(), 0);
  rebuild();
}

bool VirtualListHeights::set(std::size_t index, int height, bool measured) {
  // Stored even when the height stays the same, so a false result can still mean a row has become
  // measured.
  measured_[index] = measured ? 1 : 0;
  const std::int64_t delta = std::int64_t{height} - heights_[index];
  if (delta == 0) return false;
  heights_[index] = height;
  total_ += delta;
  // Adding the lowest set bit leads to the next node that covers the row: with 8 rows, index 2
  // updates nodes 3, 4 and 8.
  for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  return true;
}

void VirtualListHeights::insert(std::size_t at, const std::vector<int>& estimates) {
  heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(at), estimates.begin(), estimates.end());
  measured_.insert(measured_.begin() + static_cast<std::ptrdiff_t>(at), estimates.size(), 0);
  rebuild();
}

void VirtualListHeights::erase(std::size_t at, std::size_t count) {
  const auto first = static_cast<std::ptrdiff_t>(at);
  const auto last = static_cast<std::ptrdiff_t>(at + count);
  heights_.erase(heights_.begin() + first, heights_.begin() + last);
  measured_.erase(measured_.begin() + first, measured_.begin() + last);
  rebuild();
}

void VirtualListHeights::forgetMeasurements() { std::fill(measured_.begin(), measured_.end(), 0); }

std::int64_t VirtualListHeights::top(std::size_t index) const {
  if (index >= heights_.size()) return total_;
  std::int64_t sum = 0;
  for (std::size_t i = index; i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

std::size_t VirtualListHeights::indexAt(std::int64_t y) const {
  const std::size_t n = heights_.size();
  if (n == 0) return 0;
  // Descend to the largest prefix whose sum is <= y: the rows before it end at or above y.
  std::size_t pos = 0;
  std::int64_t rest = y;
  // With heights 10, 20, 30, y = 29 skips only row 0 and gives row 1, while y = 30 gives row 2.
  for (std::size_t step = topBit_; step > 0; step >>= 1) {
    if (pos + step <= n && tree_[pos + step] <= rest) {
      pos += step;
      rest -= tree_[pos];
    }
  }
  return std::min(pos, n - 1);
}

void VirtualListHeights::rebuild() {
  const std::size_t n = heights_.size();
  tree_.assign(n + 1, 0);
  total_ = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += heights_[i - 1];
    total_ += heights_[i - 1];
    // Nodes below i have already added their sums to it, so one pass finishes the tree.
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) tree_[parent] += tree_[i];
  }
  topBit_ = 1;
  while (topBit_ * 2 <= n) topBit_ *= 2;
}

}  // namespace qv
