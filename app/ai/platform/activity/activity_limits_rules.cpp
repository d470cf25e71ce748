/*
 * Turns the usage snapshot and the raw rate-limit reports into the windows, tones and texts that
 * the limits cards draw. For Claude, claudeSessionWindow settles which source describes the
 * session, claudeWindows adds the weekly windows, and the badge and notes are derived from that
 * list. For another engine, engineLimitView does the whole job from one report. Units differ by
 * source: a report's "utilization" is a fraction and its "resetsAt" is in seconds, while
 * CliUsageWindow holds whole percents and milliseconds.
 */
#include "app/ai/platform/activity/activity_limits_rules.h"

#include <algorithm>
#include <cmath>

#include "app/ai/platform/activity/activity_format.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::ai {

using core::translateText;

namespace {

// A map that is no object, a missing key and a value of another type all give none, so callers can
// chain fallbacks without checking the report's shape.
std::optional<double> numberAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<std::string> textAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The map under "unifiedWindows" then windowType; an empty map when either is missing.
Json unifiedWindow(const Json& entry, const std::string& windowType) {
  if (!entry.is_object()) return Json::object();
  const auto windows = entry.find("unifiedWindows");
  if (windows == entry.end() || !windows->is_object()) return Json::object();
  const auto window = windows->find(windowType);
  return window != windows->end() && window->is_object() ? *window : Json::object();
}

std::string oneDecimalOrWhole(double value) {
  if (value >= 10) return std::to_string(static_cast<long long>(std::llround(value)));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

}  // namespace

std::optional<CliUsageWindow> claudeSessionWindow(const std::optional<CliUsageSnapshot>& usage,
                                                  std::optional<std::int64_t> usageUpdatedAt,
                                                  const std::optional<Json>& claudeRateLimit) {
  std::optional<CliUsageWindow> session;
  if (usage) {
    for (const CliUsageWindow& window : usage->windows) {
      if (window.kind == "session") {
        session = window;
        break;
      }
    }
  }
  if (!claudeRateLimit) return session;
  const std::optional<double> at = numberAt(*claudeRateLimit, "_at");
  // Both times must be known for the report to count as newer, and equal times keep the snapshot's
  // window.
  const bool newer = at && usageUpdatedAt && static_cast<double>(*usageUpdatedAt) < *at;
  // Age matters only when the snapshot has a session window; without one, the report is used
  // however old it is.
  if (session && !newer) return session;
  const Json window = unifiedWindow(*claudeRateLimit, "five_hour");
  // The five-hour window's own figure goes first, then the one at the top of the report. With
  // neither, the snapshot's window is returned, or none if there is none.
  std::optional<double> utilization = numberAt(window, "utilization");
  if (!utilization) utilization = numberAt(*claudeRateLimit, "utilization");
  if (!utilization) return session;
  std::optional<double> reset = numberAt(window, "resetsAt");
  if (!reset) reset = numberAt(*claudeRateLimit, "resetsAt");
  // The window is built afresh, not merged with the snapshot's: 0.42 becomes 42 percent, and the
  // reset goes from seconds to milliseconds.
  CliUsageWindow built;
  built.kind = "session";
  built.percent = static_cast<int>(std::llround(*utilization * 100));
  if (reset) built.resetsAt = static_cast<std::int64_t>(*reset * 1000);
  return built;
}

std::vector<CliUsageWindow> claudeWindows(const std::optional<CliUsageSnapshot>& usage,
                                          std::optional<std::int64_t> usageUpdatedAt,
                                          const std::optional<Json>& claudeRateLimit) {
  // The session goes in first and the weeks keep the snapshot's order; windows of other kinds are
  // dropped.
  std::vector<CliUsageWindow> windows;
  if (auto session = claudeSessionWindow(usage, usageUpdatedAt, claudeRateLimit)) windows.push_back(*session);
  if (usage) {
    for (const CliUsageWindow& window : usage->windows) {
      if (window.kind == "week") windows.push_back(window);
    }
  }
  return windows;
}

LimitsBadge claudeLimitsBadge(const std::vector<CliUsageWindow>& windows, const std::optional<Json>& claudeRateLimit) {
  const std::optional<std::string> status = claudeRateLimit ? textAt(*claudeRateLimit, "status") : std::nullopt;
  // A reported status other than "allowed" wins over the percentages. With no status, the fullest
  // window decides: 40 and 70 are judged as 70.
  if (status && *status != "allowed") return {LimitsTone::critical, translateText("Đã chạm giới hạn")};
  int top = 0;
  for (const CliUsageWindow& window : windows) top = std::max(top, window.percent);
  if (top >= kLimitsRedPercent) return {LimitsTone::critical, translateText("Sắp hết")};
  if (top < kLimitsBusyPercent) return {LimitsTone::fine, translateText("Còn dùng được")};
  return {LimitsTone::busy, translateText("Dùng nhiều")};
}

// Both limits are inclusive: a percent equal to kLimitsBusyPercent is already busy, and one equal
// to kLimitsRedPercent is critical.
LimitsTone windowTone(int percent) {
  if (percent >= kLimitsRedPercent) return LimitsTone::critical;
  return percent < kLimitsBusyPercent ? LimitsTone::fine : LimitsTone::busy;
}

std::optional<WindowNote> windowNote(const CliUsageWindow& window, std::int64_t nowMs) {
  if (!window.resetsAt) return std::nullopt;
  const std::int64_t remaining = *window.resetsAt - nowMs;
  if (window.kind == "week") {
    // The share of the week already gone, as a percent; an unknown share counts as 0.
    const int expected = static_cast<int>(std::llround(windowElapsedFraction(window, nowMs).value_or(0) * 100));
    const int left = 100 - window.percent;
    if (left <= 0) return WindowNote{translateText("Đã hết hạn mức tuần — chờ đặt lại."), LimitsTone::critical};
    // Milliseconds are cut to whole minutes, then divided by the 1440 minutes of a day: 302400000
    // ms is 5040 minutes, or 3.5 days. With 35 % left that gives 10 % a day.
    const double days = static_cast<double>(remaining / 60000) / 1440.0;
    // At 0.05 days (72 minutes) or less, the rest itself is the answer. Dividing would inflate it:
    // 20 % with 30 minutes to go would read as 960 % a day. This also covers a reset time already
    // reached.
    const double perDay = days > 0.05 ? left / days : left;
    const std::string pace = translateText("Còn {remain}% cho {p} · dùng được ~{round}%/ngày",
                                           {{"remain", std::to_string(left)},
                                            {"p", formatRemaining(remaining)},
                                            {"round", oneDecimalOrWhole(perDay)}});
    const std::string gone = std::to_string(expected);
    // Ten points of slack: with 40 % of the week gone, 50 % used is still on pace and 51 % is too
    // fast.
    if (window.percent > expected + 10) {
      return WindowNote{translateText("{pace} · đang dùng nhanh hơn nhịp tuần (đã qua {expected}% thời gian)",
                                      {{"pace", pace}, {"expected", gone}}),
                        LimitsTone::busy};
    }
    return WindowNote{translateText("{pace} · đúng nhịp (đã qua {expected}% thời gian)",
                                    {{"pace", pace}, {"expected", gone}}),
                      LimitsTone::fine};
  }
  if (window.kind == "session" && remaining > 0) {
    return WindowNote{translateText("Còn {p} tới lượt đặt lại", {{"p", formatRemaining(remaining)}}),
                      LimitsTone::fine};
  }
  return std::nullopt;
}

// The exact moment wins over the reset text that came with the window. An empty result makes the
// row leave the line out.
std::string windowResetLine(const CliUsageWindow& window, std::int64_t nowMs) {
  if (window.resetsAt) return translateText("Đặt lại vào {p}", {{"p", formatResetMoment(*window.resetsAt, nowMs)}});
  if (!window.resetText.empty()) return "Đặt lại " + window.resetText;
  return std::string();
}

EngineLimitView engineLimitView(const std::string& engine, const Json& entry, std::int64_t nowMs) {
  const std::optional<std::string> type = textAt(entry, "rateLimitType");
  // With no type, the five-hour window is read, although the text below then names the plan
  // instead.
  const Json window = unifiedWindow(entry, type.value_or("five_hour"));
  EngineLimitView view;
  view.utilization = numberAt(window, "utilization");
  if (!view.utilization) view.utilization = numberAt(entry, "utilization");
  std::optional<double> reset = numberAt(window, "resetsAt");
  if (!reset) reset = numberAt(entry, "resetsAt");
  // Status is looked up in the opposite order to the figures above: the entry first, then its
  // window. If neither has one, the engine counts as not allowed.
  std::optional<std::string> status = textAt(entry, "status");
  if (!status) status = textAt(window, "status");
  view.allowed = status == "allowed";
  std::string windowName;
  if (type == "five_hour") {
    windowName = translateText("khung 5 giờ");
  } else if (type) {
    // A type without a translation is shown as a readable name: "seven_day" becomes "seven day".
    windowName = *type;
    std::replace(windowName.begin(), windowName.end(), '_', ' ');
  } else {
    windowName = translateText("gói");
  }
  if (!view.allowed) {
    view.tone = LimitsTone::critical;
  } else {
    // Only above 0.8 is it busy, so exactly 0.8 is fine, as is an unknown utilization.
    view.tone = view.utilization.value_or(0) > 0.8 ? LimitsTone::busy : LimitsTone::fine;
  }
  const std::string name = cliEngineDisplayName(engine);
  view.title = translateText("Hạn mức {key}", {{"key", name.empty() ? engine : name}});
  view.badge = view.allowed ? translateText("Còn dùng được") : translateText("Đã chạm giới hạn");
  const std::string percent =
      view.utilization ? std::to_string(std::llround(*view.utilization * 100)) + "%" : std::string("?");
  std::vector<std::string> parts{translateText("Đã dùng {p} {type}", {{"p", percent}, {"type", windowName}})};
  // "resetsAt" is in seconds and needs the factor 1000, whereas "_at" below is already in
  // milliseconds.
  if (reset) parts.push_back("đặt lại lúc " + core::clockText(static_cast<std::int64_t>(*reset * 1000)));
  const std::optional<double> at = numberAt(entry, "_at");
  parts.push_back(translateText(
      "cập nhật {p}",
      {{"p", at ? ui::relativeTimeText(static_cast<std::int64_t>(*at), nowMs) : std::string()}}));
  view.detail = joinShownParts(parts);
  return view;
}

}  // namespace qv::ai
