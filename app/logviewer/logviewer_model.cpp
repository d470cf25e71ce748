/*
 * Turns parsed log entries into what the viewer shows, without touching widgets. Entries are
 * counted and filtered first; the filtered list is then grouped by day into items that point back
 * into it by index, so the two must be kept together. The message helpers split one stored string
 * into its text and its stack at the same mark, and rows use them to decide whether they can open.
 * Times are read as local time throughout.
 */
#include "app/logviewer/logviewer_model.h"

#include <glib.h>

#include <cstdio>
#include <map>

#include "app/core/core_day_label.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::logviewer {
namespace {

struct CategoryRow {
  const char* name;
  const ui::AppColor* colour;
};

// Holds the untranslated names; logCategoryOf translates at each lookup, so the table, built once,
// is not tied to one language. The colours are pointers to palette constants that outlive it.
const std::map<std::string, CategoryRow, std::less<>>& categoryTable() {
  static const std::map<std::string, CategoryRow, std::less<>> table{
      {"socket", {"Kết nối", &ui::logColour::socket}},   {"sync", {"Đồng bộ", &ui::logColour::sync}},
      {"outbox", {"Gửi tin", &ui::status::success}},     {"intent", {"Thao tác", &ui::logColour::intent}},
      {"media", {"Tệp", &ui::logColour::media}},         {"sales", {"Bán hàng", &ui::logColour::sales}},
      {"worker", {"Hệ thống", &ui::status::neutral}},    {"log", {"Nhật ký", &ui::logColour::log}},
      // Tags of the server calls, the database opening, the desktop and the UI toolkit: named in
      // the interface language like the others, in the slate of the system lines.
      {"api", {"Máy chủ", &ui::status::neutral}},        {"db", {"Dữ liệu", &ui::status::neutral}},
      {"platform", {"Nền tảng", &ui::status::neutral}},  {core::kToolkitErrorTag, {"Cửa sổ", &ui::status::neutral}},
  };
  return table;
}

// Passes the length because a string_view need not end in a NUL. The buffer GLib allocates is
// freed on return, after its text has been copied into the result.
std::string lower(std::string_view text) {
  g_autofree gchar* folded = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  return folded;
}

constexpr std::string_view kStackMark = " @ ";

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

// The lookup is exact, capitals included: "sync" finds its row, while "Sync" comes back as its own
// name.
LogCategory logCategoryOf(const std::string& tag) {
  const auto& table = categoryTable();
  const auto it = table.find(tag);
  if (it == table.end()) return {tag, ui::status::neutral};
  return {core::translateText(it->second.name), *it->second.colour};
}

// Infos are not counted here but derived by subtraction: 10 entries with 2 errors and 3 warnings
// leave 5.
LogLevelCounts countLogLevels(const std::vector<LogEntry>& entries) {
  LogLevelCounts counts;
  counts.all = entries.size();
  for (const LogEntry& entry : entries) {
    if (entry.level == LogLevel::error) ++counts.errors;
    if (entry.level == LogLevel::warn) ++counts.warnings;
  }
  return counts;
}

std::vector<LogEntry> filterLogEntries(const std::vector<LogEntry>& entries, std::optional<LogLevel> level,
                                       std::string_view query) {
  // The query is trimmed and lowered once, before the loop; one of spaces alone becomes empty and
  // matches everything.
  const std::string q = lower(core::trimmedText(std::string(query)));
  std::vector<LogEntry> shown;
  for (const LogEntry& entry : entries) {
    if (level && entry.level != *level) continue;
    // The message is searched whole, its stack included. The category name is searched as
    // displayed, so a user can type what the chip says instead of the raw tag.
    const bool matches = q.empty() || lower(entry.message).find(q) != std::string::npos ||
                         lower(entry.tag).find(q) != std::string::npos ||
                         lower(logCategoryOf(entry.tag).name).find(q) != std::string::npos;
    if (matches) shown.push_back(entry);
  }
  return shown;
}

std::vector<LogListItem> buildLogItems(const std::vector<LogEntry>& shown, std::int64_t nowMs) {
  std::vector<LogListItem> items;
  std::optional<std::string> previous;
  // Compares each label with the one before it only, so the entries must come in time order or a
  // day would get a second header. Two entries of today and one of yesterday give five items:
  // label, 0, 1 (last of day), label, 2 (last of day).
  for (std::size_t i = 0; i < shown.size(); ++i) {
    std::string label = core::daySeparatorLabel(logEntryEpochMs(shown[i]), nowMs);
    if (label != previous) {
      if (!items.empty()) items.back().lastOfDay = true;
      // The empty check runs before the push, so only the very first label is marked as first
      // item. The label is copied here and moved on the next line; the order matters.
      items.push_back({label, 0, false, items.empty()});
      previous = std::move(label);
    }
    items.push_back({std::nullopt, i, false, false});
  }
  if (!items.empty()) items.back().lastOfDay = true;
  return items;
}

std::string logMessagePart(const LogEntry& entry) {
  const auto at = entry.message.find(kStackMark);
  return at == std::string::npos ? entry.message : entry.message.substr(0, at);
}

bool logHasStack(const LogEntry& entry) { return entry.message.find(kStackMark) != std::string::npos; }

std::string logStackPart(const LogEntry& entry) {
  const auto at = entry.message.find(kStackMark);
  if (at == std::string::npos) return {};
  std::string stack = entry.message.substr(at + kStackMark.size());
  // The search goes on from the newline just written, which cannot start another separator.
  // "Failed @ a <- b" has its mark at 6, so the stack starts at 9 as "a <- b" and becomes two
  // lines, "a" and "b".
  for (std::size_t pos = 0; (pos = stack.find(" <- ", pos)) != std::string::npos;) stack.replace(pos, 4, "\n");
  return stack;
}

bool logEntryExpandable(const LogEntry& entry) {
  // Counts characters, not bytes, since Vietnamese letters take several bytes in UTF-8. A message
  // part of exactly 110 stays closed; 111 can open.
  return logHasStack(entry) || g_utf8_strlen(logMessagePart(entry).c_str(), -1) > static_cast<glong>(kLogRowFoldChars);
}

std::string logEntryKey(const LogEntry& entry) {
  // The milliseconds already hold the upper digits of the microseconds, so only the remainder is
  // added: 123456 gives 123 ms, and 123 * 1000 + 456 restores it. Entries equal in time, tag and
  // message share one key and so one expanded state.
  return std::to_string(logEntryEpochMs(entry) * 1000 + entry.time.microsecond % 1000) + "|" + entry.tag + "|" +
         entry.message;
}

std::string logEntryClock(const LogEntry& entry) {
  return twoDigits(entry.time.hour) + ":" + twoDigits(entry.time.minute) + ":" + twoDigits(entry.time.second);
}

std::string formatLogEntryForCopy(const LogEntry& entry) {
  std::string level = "TIN";
  if (entry.level == LogLevel::error) level = core::translateText("LỖI");
  if (entry.level == LogLevel::warn) level = core::translateText("CẢNH BÁO");
  // Copies the message as stored, with its stack still on the same line.
  return twoDigits(entry.time.day) + "/" + twoDigits(entry.time.month) + " " + logEntryClock(entry) + "  " + level +
         "  [" + logCategoryOf(entry.tag).name + "] " + entry.message;
}

std::int64_t logEntryEpochMs(const LogEntry& entry) {
  const core::LocalDateTime& t = entry.time;
  g_autoptr(GDateTime) local = g_date_time_new_local(t.year, t.month, t.day, t.hour, t.minute, t.second);
  // GLib returns null for a date that does not exist, such as 30 February; such an entry counts as
  // epoch 0 instead of stopping the list.
  if (!local) return 0;
  return g_date_time_to_unix(local) * 1000 + t.microsecond / 1000;
}

std::uintmax_t totalLogSize(const std::filesystem::path& folder) {
  std::uintmax_t total = 0;
  for (const auto& file : core::logFilesIn(folder)) {
    std::error_code error;
    // The overload with an error code does not throw when a file vanishes after the listing. On
    // failure it returns the largest value of the type, so adding it unchecked would corrupt the
    // sum.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error) total += size;
  }
  return total;
}

}  // namespace qv::logviewer
