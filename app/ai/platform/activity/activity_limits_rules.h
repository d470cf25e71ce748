// What the limits cards make of claude's '/usage' windows and the rate limits each run streams:
// the windows to show, the level and its badge, the weekly pace note and another engine's card.
// No widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_usage_text.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// The share at which the cards turn red: the guard pauses the machine there.
inline constexpr int kLimitsRedPercent = 95;
inline constexpr int kLimitsBusyPercent = 80;

enum class LimitsTone { fine, busy, critical };

// The session window: the snapshot's, unless claude's streamed rate limit is newer (or the snapshot
// has none) and tells a utilization.
std::optional<CliUsageWindow> claudeSessionWindow(const std::optional<CliUsageSnapshot>& usage,
                                                  std::optional<std::int64_t> usageUpdatedAt,
                                                  const std::optional<Json>& claudeRateLimit);
// The session window (when there is one) and the weekly windows, in order.
std::vector<CliUsageWindow> claudeWindows(const std::optional<CliUsageSnapshot>& usage,
                                          std::optional<std::int64_t> usageUpdatedAt,
                                          const std::optional<Json>& claudeRateLimit);

struct LimitsBadge {
  LimitsTone tone = LimitsTone::fine;
  std::string text;  // translated
};
// "Đã chạm giới hạn" when the rate limit does not allow use, else by the highest percent.
LimitsBadge claudeLimitsBadge(const std::vector<CliUsageWindow>& windows, const std::optional<Json>& claudeRateLimit);
// A window's own colour: critical from 95, busy from 80.
LimitsTone windowTone(int percent);

struct WindowNote {
  std::string text;
  LimitsTone tone = LimitsTone::fine;  // fine: muted
};
// The note under a window: the weekly pace, or the time left of the session; none otherwise.
std::optional<WindowNote> windowNote(const CliUsageWindow& window, std::int64_t nowMs);
// "Đặt lại vào {p}", "Đặt lại " + the printed text, or "".
std::string windowResetLine(const CliUsageWindow& window, std::int64_t nowMs);

// Another engine's card, read from its rate-limit entry.
struct EngineLimitView {
  std::string title;   // "Hạn mức {key}"
  bool allowed = false;
  std::optional<double> utilization;
  LimitsTone tone = LimitsTone::fine;
  std::string badge;   // "Còn dùng được" or "Đã chạm giới hạn"
  std::string detail;  // "Đã dùng … · đặt lại lúc … · cập nhật …"
};
EngineLimitView engineLimitView(const std::string& engine, const Json& entry, std::int64_t nowMs);

}  // namespace qv::ai
