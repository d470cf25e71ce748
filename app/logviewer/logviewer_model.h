// What the log viewer shows, without widgets: the categories of tags, the level counts, the
// filter, the day-grouped items, the copy text and the parts of a message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/core_log_read.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::logviewer {

using core::LogEntry;
using core::LogLevel;

// The display name (translated) and colour of a tag; other tags show as themselves in slate.
struct LogCategory {
  std::string name;
  ui::AppColor colour;
};
LogCategory logCategoryOf(const std::string& tag);

struct LogLevelCounts {
  std::size_t all = 0, errors = 0, warnings = 0;
  std::size_t infos() const { return all - errors - warnings; }
};
LogLevelCounts countLogLevels(const std::vector<LogEntry>& entries);

// The entries, in order, of the level (none: all) whose message, tag or category name contains
// the trimmed, lower-cased query. Plain substring matching: diacritics are not folded.
std::vector<LogEntry> filterLogEntries(const std::vector<LogEntry>& entries, std::optional<LogLevel> level,
                                       std::string_view query);

// One row of the list: a day label, or an entry with whether it is the last of its day.
struct LogListItem {
  std::optional<std::string> dayLabel;
  std::size_t entry = 0;  // index into the shown entries
  bool lastOfDay = false;
  bool firstItem = false;
};
// The shown entries with a day label before the first entry of each day (daySeparatorLabel).
std::vector<LogListItem> buildLogItems(const std::vector<LogEntry>& shown, std::int64_t nowMs);

// The message before the first " @ " and the frames after it, one per line (empty without).
std::string logMessagePart(const LogEntry& entry);
std::string logStackPart(const LogEntry& entry);
bool logHasStack(const LogEntry& entry);
// Rows open when they have a stack or their message part is longer than this (characters).
inline constexpr std::size_t kLogRowFoldChars = 110;
bool logEntryExpandable(const LogEntry& entry);
// The key a row keeps its expanded state under: time in microseconds, tag and message.
std::string logEntryKey(const LogEntry& entry);

// "dd/MM HH:mm:ss  LEVEL  [Category] message".
std::string formatLogEntryForCopy(const LogEntry& entry);
// "HH:mm:ss" of the entry.
std::string logEntryClock(const LogEntry& entry);
// Local epoch milliseconds of the entry's time.
std::int64_t logEntryEpochMs(const LogEntry& entry);

// The summed sizes of the existing files of logFilesIn(folder). Blocks on disk.
std::uintmax_t totalLogSize(const std::filesystem::path& folder);

}  // namespace qv::logviewer
