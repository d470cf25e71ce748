// How the AI activity page and the limits cards write numbers, durations, model names and reset
// moments, and the totals over the runs. No widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_usage_text.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"

namespace qv::ai {

// 999, "1.0k", "1.2k", "12k": one decimal below 10,000, none from there on.
std::string formatCompactCount(std::int64_t count);
// "59.9s" below a whole minute, else "1p 1s".
std::string formatRunDuration(std::int64_t durationMs);
// "claude-sonnet-4-5-2025…" reads "Claude Sonnet 4.5"; a name that does not match stays.
std::string formatModelName(const std::string& model);
// "{d} ngày {h} giờ", "{m} phút" (at least 1) or "{h} giờ {m} phút" (translated).
std::string formatRemaining(std::int64_t durationMs);
// The clock on the same day, "{clock} ngày mai" on the next, else clock, weekday and day/month.
std::string formatResetMoment(std::int64_t atMs, std::int64_t nowMs);
// How much of the window has gone, 0 .. 1; none without a reset time.
std::optional<double> windowElapsedFraction(const CliUsageWindow& window, std::int64_t nowMs);

struct RunTotals {
  std::int64_t runs = 0;
  std::int64_t tokensIn = 0;  // input plus cache reads
  std::int64_t tokensOut = 0;
  double costUsd = 0;
  std::optional<std::int64_t> averageMs;  // over the finished runs only
};
RunTotals runTotals(const std::vector<CliRunPtr>& runs);
// "$" and the cost with the given decimals.
std::string dollarText(double cost, int decimals);

}  // namespace qv::ai
