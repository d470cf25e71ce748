// Row heights of a virtual list. A Fenwick tree over the heights answers "top of row i" and
// "row at offset y" in O(log n), so scrolling a list of 100,000 rows never walks the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

class VirtualListHeights {
 public:
  std::size_t size() const { return heights_.size(); }
  int height(std::size_t index) const { return heights_[index]; }
  // Whether the height came from measuring the row's widget (else it is an estimate).
  bool measured(std::size_t index) const { return measured_[index] != 0; }

  // Replaces every row with unmeasured estimates. O(n).
  void assign(std::vector<int> estimates);
  // O(log n). Returns whether the height changed.
  bool set(std::size_t index, int height, bool measured);
  // Inserts unmeasured estimates before row at. O(n).
  void insert(std::size_t at, const std::vector<int>& estimates);
  // Removes rows [at, at + count). O(n).
  void erase(std::size_t at, std::size_t count);
  // Keeps the heights as estimates but marks them all unmeasured (after a width change).
  void forgetMeasurements();

  // Sum of the heights of rows before index; top(size()) is the total. O(log n).
  std::int64_t top(std::size_t index) const;
  std::int64_t total() const { return total_; }
  // The row that contains offset y (rows of height 0 are skipped); clamped to the rows that
  // exist, 0 when there are none. O(log n).
  std::size_t indexAt(std::int64_t y) const;

 private:
  void rebuild();

  std::vector<int> heights_;
  std::vector<std::uint8_t> measured_;
  std::vector<std::int64_t> tree_;  // 1-based Fenwick sums of heights_
  std::int64_t total_ = 0;
  std::size_t topBit_ = 0;  // highest power of two <= size(), for the descent in indexAt
};

}  // namespace qv
