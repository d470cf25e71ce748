/*
 * Turns the log files of a folder back into entries. Raw text is read file by file, split into
 * non-blank lines and merged by the time text at each line's start; only then is each line parsed,
 * so a line that does not parse still takes part in the merge and is dropped afterwards. Reading
 * and deleting share one file list, and absent files are passed over in both. No state is kept
 * between calls.
 */
#include "app/core/core_log_read.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/core/core_calendar.h"

namespace qv::core {
namespace {

namespace fs = std::filesystem;

bool isLogLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// An empty line counts as blank too, so a final line break adds no extra line.
bool isBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), isLogLineSpace);
}

bool isExistingFile(const fs::path& path) {
  // With an error code the test does not throw: a missing file, or one whose status cannot be had,
  // gives false and is skipped.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string readWholeFile(const fs::path& path) {
  // Cleared so that a value left by an earlier call is not reported as the cause; EIO stands in
  // when the failed open sets none.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno != 0 ? errno : EIO;
    throw fs::filesystem_error("cannot read log file", path,
                               std::error_code(error, std::generic_category()));
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits at "\n", "\r\n" and a lone "\r", keeping the non-blank lines.
void appendLines(std::string_view text, std::vector<std::string>& lines) {
  std::size_t start = 0;
  // Runs one step past the last character, so a last line without a line break is still added.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    const std::string_view line = text.substr(start, i - start);
    if (!isBlank(line)) lines.emplace_back(line);
    // Steps over the "\n" of a pair: in "a\r\nb" the break at 1 moves i to 2, and the next line
    // starts at 3.
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
}

// The text before the first space; the whole line when it has none or starts with one.
std::string_view firstWord(std::string_view line) {
  const std::size_t space = line.find(' ');
  return space == std::string_view::npos || space == 0 ? line : line.substr(0, space);
}

// Moves at only when all count digits are there; value may already be changed on failure.
bool readDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

bool expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// The "[<tag>] <message>" tail after a time (and level); the tag ends at the first "]".
bool splitTagged(std::string_view rest, std::string& tag, std::string& message) {
  if (rest.empty() || rest.front() != '[') return false;
  const std::size_t close = rest.find(']');
  // Rejects an empty tag: "[]" closes at 1. In "[ui] hi" it closes at 3, giving tag "ui" and a
  // message from 5.
  if (close == std::string_view::npos || close < 2) return false;
  if (close + 1 >= rest.size() || rest[close + 1] != ' ') return false;
  const std::string_view body = rest.substr(close + 2);
  if (body.find_first_of("\r\n") != std::string_view::npos) return false;
  // Written only after every check has passed, so a failed try leaves the caller's entry untouched
  // for the next form.
  tag.assign(rest.substr(1, close - 1));
  message.assign(body);
  return true;
}

std::optional<LogLevel> levelOfLetter(char letter) {
  switch (letter) {
    case 'I': return LogLevel::info;
    case 'W': return LogLevel::warn;
    case 'E': return LogLevel::error;
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<fs::path> logFilesIn(const fs::path& folder) {
  // The order matters beyond reading: it decides which line comes first when times are equal.
  return {folder / "app.log.1", folder / "app.log", folder / "ui.log.1", folder / "ui.log"};
}

std::vector<std::string> readRecentLogLines(const fs::path& folder) {
  std::vector<std::string> lines;
  for (const fs::path& file : logFilesIn(folder)) {
    if (isExistingFile(file)) appendLines(readWholeFile(file), lines);
  }
  // ISO local times compare as text in time order.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    // A time that is a prefix of another sorts first, so ".123" comes before ".123456" within the
    // same second.
    return firstWord(a) < firstWord(b);
  });
  return lines;
}

std::optional<LocalDateTime> parseLogTime(std::string_view text) {
  LocalDateTime t;
  std::size_t at = 0;
  if (!readDigits(text, at, 4, t.year) || !expect(text, at, '-') ||
      !readDigits(text, at, 2, t.month) || !expect(text, at, '-') ||
      !readDigits(text, at, 2, t.day) || !expect(text, at, 'T') ||
      !readDigits(text, at, 2, t.hour) || !expect(text, at, ':') ||
      !readDigits(text, at, 2, t.minute)) {
    return std::nullopt;
  }
  if (at < text.size()) {
    if (!expect(text, at, ':') || !readDigits(text, at, 2, t.second)) return std::nullopt;
    if (at < text.size()) {
      // A dot with no digit after it is refused.
      if (!expect(text, at, '.') || at == text.size()) return std::nullopt;
      // Digits past the microseconds are dropped.
      int scale = 100'000;
      // For ".045" the digits add 0, 40,000 and 5,000, giving 45,000 microseconds. After six
      // digits scale is 0, yet later characters must still be digits.
      for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        t.microsecond += (c - '0') * scale;
        scale /= 10;
      }
    }
  }
  // The month is checked before daysInMonth is called with it. No lower bound is needed for the
  // clock fields, since only digits were read.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::optional<LogEntry> parseLogLine(std::string_view line) {
  // The time: the leading run of non-blank characters, followed by one space.
  std::size_t end = 0;
  while (end < line.size() && !isLogLineSpace(line[end])) ++end;
  // Leading white space, a tab after the time or a line holding nothing but a time all fail here.
  if (end == 0 || end >= line.size() || line[end] != ' ') return std::nullopt;
  const std::optional<LocalDateTime> time = parseLogTime(line.substr(0, end));
  if (!time) return std::nullopt;
  const std::string_view rest = line.substr(end + 1);

  LogEntry entry;
  entry.time = *time;
  // The letter counts only when a space follows it; otherwise the rest is tried as the older form,
  // which has to begin with "[".
  if (rest.size() >= 2 && rest[1] == ' ') {
    if (const auto level = levelOfLetter(rest[0])) {
      if (splitTagged(rest.substr(2), entry.tag, entry.message)) {
        entry.level = *level;
        return entry;
      }
    }
  }
  // The older form, written before lines carried a level letter: those were errors.
  if (splitTagged(rest, entry.tag, entry.message)) {
    entry.level = LogLevel::error;
    return entry;
  }
  return std::nullopt;
}

std::vector<LogEntry> loadLogEntries(const fs::path& folder) {
  const std::vector<std::string> lines = readRecentLogLines(folder);
  std::vector<LogEntry> entries;
  entries.reserve(lines.size());
  // Walking backwards also reverses lines with equal times, so the one read later comes first.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (auto entry = parseLogLine(*it)) entries.push_back(std::move(*entry));
  }
  return entries;
}

void deleteLogFiles(const fs::path& folder) {
  for (const fs::path& file : logFilesIn(folder)) {
    // This overload of remove throws, which ends the loop at the first failure.
    if (isExistingFile(file)) fs::remove(file);
  }
}

}  // namespace qv::core
