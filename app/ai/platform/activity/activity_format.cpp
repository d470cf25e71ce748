/*
 * Turns raw numbers from AI runs and usage windows into short display text, and sums runs into
 * totals. The functions keep no state between calls; times come in as epoch milliseconds, and the
 * current time is passed in by the caller. Day comparisons use the local time zone, and the
 * sentences with units go through translateText().
 */
#include "app/ai/platform/activity/activity_format.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "app/core/core_clock_text.h"
#include "app/core/core_translate.h"

namespace qv::ai {

using core::translateText;

namespace {

std::string withDecimals(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Equality leaves out weekday, which follows from the date.
struct LocalDay {
  int year = 0;
  int month = 0;
  int day = 0;
  int weekday = 0;  // 1 Monday .. 7 Sunday
  bool operator==(const LocalDay& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
};

LocalDay localDay(std::int64_t epochMs) {
  GDateTime* time = g_date_time_new_from_unix_local(epochMs / 1000);
  LocalDay day{g_date_time_get_year(time), g_date_time_get_month(time), g_date_time_get_day_of_month(time),
               g_date_time_get_day_of_week(time)};
  g_date_time_unref(time);
  return day;
}

}  // namespace

// From 10,000 on the value is rounded to whole thousands: 1,234 gives "1.2k" and 12,600 gives
// "13k".
std::string formatCompactCount(std::int64_t count) {
  if (count < 1000) return std::to_string(count);
  const double thousands = static_cast<double>(count) / 1000.0;
  return withDecimals(thousands, count < 10000 ? 1 : 0) + "k";
}

// From one minute on, fractions of a second are dropped: 90,500 ms reads "1p 30s".
std::string formatRunDuration(std::int64_t durationMs) {
  const std::int64_t seconds = durationMs / 1000;
  if (seconds < 60) return withDecimals(static_cast<double>(durationMs) / 1000.0, 1) + "s";
  return std::to_string(seconds / 60) + "p " + std::to_string(seconds % 60) + "s";
}

// Searches instead of matching the whole name, so a suffix after the two numbers is ignored:
// "claude-opus-4-1-x" gives "Claude Opus 4.1".
std::string formatModelName(const std::string& model) {
  static const std::regex pattern(R"(claude-(\w+)-(\d+)-(\d+))");
  std::smatch match;
  if (!std::regex_search(model, match, pattern)) return model;
  std::string family = match[1].str();
  if (!family.empty()) family[0] = static_cast<char>(g_ascii_toupper(family[0]));
  return "Claude " + family + " " + match[2].str() + "." + match[3].str();
}

// Units are cut, not rounded: 26 h 50 min reads as 1 day 2 hours, 90 min as 1 hour 30 minutes, and
// 30 s is raised to 1 minute. The placeholder names in each text must match the keys passed with
// it.
std::string formatRemaining(std::int64_t durationMs) {
  const std::int64_t minutes = durationMs / 60000;
  const std::int64_t hours = durationMs / 3600000;
  if (hours > 23) {
    return translateText("{inDays} ngày {p} giờ", {{"inDays", std::to_string(hours / 24)}, {"p", std::to_string(hours % 24)}});
  }
  if (minutes < 60) return translateText("{clamp} phút", {{"clamp", std::to_string(std::max<std::int64_t>(minutes, 1))}});
  return translateText("{inHours} giờ {p} phút", {{"inHours", std::to_string(hours)}, {"p", std::to_string(minutes % 60)}});
}

std::string formatResetMoment(std::int64_t atMs, std::int64_t nowMs) {
  const std::string clock = core::clockText(atMs);
  const LocalDay at = localDay(atMs);
  if (at == localDay(nowMs)) return clock;
  if (at == localDay(nowMs + 24LL * 3600 * 1000)) return translateText("{p} ngày mai", {{"p", clock}});
  static const char* const weekdays[] = {"Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7", "Chủ nhật"};
  // The weekday runs from 1 to 7 and the table from 0, hence the minus one; the clamp keeps the
  // index inside the table.
  return clock + " " + weekdays[std::clamp(at.weekday, 1, 7) - 1] + " " + std::to_string(at.day) + "/" +
         std::to_string(at.month);
}

// Works back from the time left: a 5-hour window that resets in 1 hour gives 1 - 3600/18000 = 0.8.
// A reset that has passed gives 1, and one further away than the window is long is clamped to 0.
std::optional<double> windowElapsedFraction(const CliUsageWindow& window, std::int64_t nowMs) {
  if (!window.resetsAt) return std::nullopt;
  if (*window.resetsAt <= nowMs) return 1.0;
  const double untilReset = static_cast<double>((*window.resetsAt - nowMs) / 1000);
  const double length = static_cast<double>(window.lengthMs() / 1000);
  return std::clamp(1.0 - untilReset / length, 0.0, 1.0);
}

// Tokens and cost count runs of every status, with a missing cost as 0, while the average takes
// only those marked "done". Two such runs of 2000 and 4000 ms average 3000; with none, averageMs
// stays empty.
RunTotals runTotals(const std::vector<CliRunPtr>& runs) {
  RunTotals totals;
  std::int64_t doneCount = 0;
  std::int64_t doneMs = 0;
  for (const CliRunPtr& run : runs) {
    ++totals.runs;
    totals.tokensIn += run->inputTokens + run->cacheReadTokens;
    totals.tokensOut += run->outputTokens;
    totals.costUsd += run->costUsd.value_or(0.0);
    if (run->status == "done") {
      ++doneCount;
      doneMs += run->durationMs.value_or(0);
    }
  }
  if (doneCount > 0) totals.averageMs = doneMs / doneCount;
  return totals;
}

std::string dollarText(double cost, int decimals) { return "$" + withDecimals(cost, decimals); }

}  // namespace qv::ai
