// What claude's '/usage' command prints, read into windows (the session and the weeks, with the
// share used and when they reset) and sections of tips. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::ai {

struct CliUsageWindow {
  std::string kind;   // "session" or "week"
  std::string label;  // empty for all models
  int percent = 0;
  std::optional<std::int64_t> resetsAt;  // epoch milliseconds
  std::string resetText;                 // as printed, trimmed
  // 5 hours for the session, 7 days for a week.
  std::int64_t lengthMs() const;
  bool operator==(const CliUsageWindow&) const = default;
};

struct CliUsageItem {
  std::optional<int> percent;
  std::string text;
  bool operator==(const CliUsageItem&) const = default;
};

struct CliUsageSection {
  std::string title;
  std::vector<CliUsageItem> items;
  bool operator==(const CliUsageSection&) const = default;
};

struct CliUsageSnapshot {
  std::vector<CliUsageWindow> windows;
  std::vector<CliUsageSection> sections;
  std::string plan;  // empty when '/usage' names none
  bool operator==(const CliUsageSnapshot&) const = default;
};

// The snapshot of '/usage' text read at nowMillis; none without any window.
std::optional<CliUsageSnapshot> parseClaudeUsage(const std::string& text, std::int64_t nowMillis);
std::string usageSectionTitle(const std::string& title);
std::string usageItemText(const std::string& text);
// The moment a reset text names ("Mar 3, 4:59pm", "5pm"), as local time, read at nowMillis.
std::optional<std::int64_t> parseUsageResetTime(const std::string& text, std::int64_t nowMillis);

}  // namespace qv::ai
