// The worker's log lines as the root relays them to standard output: a line repeated within
// 60 s of its first printing is only counted, and the count is printed before the next
// different line. Pure: the caller gives the time and prints what comes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::root {

class WorkerLogFolding {
 public:
  // A repeat later than this after the printed line is printed again.
  static constexpr std::int64_t kWindowMs = 60'000;

  // The lines to print for a log text arriving at nowMs (epoch milliseconds): none for a folded
  // repeat; else the pending repeat count (when there is one), then "[worker] " + text.
  std::vector<std::string> add(const std::string& text, std::int64_t nowMs);

  int repeats() const { return repeats_; }

 private:
  std::string last_;
  std::int64_t lastPrintedMs_ = 0;
  int repeats_ = 0;
  bool printedOnce_ = false;
};

}  // namespace qv::root
