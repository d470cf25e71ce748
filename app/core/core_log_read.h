// Reading an account's log files back: the lines of "app.log" and "ui.log" (and their ".1"
// predecessors) merged in time order, parsed into entries. These block on disk: run them in the
// background (runInBackground), never on the interface thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/core_log_file.h"
#include "app/core/core_log_level.h"

namespace qv::core {

// One parsed line. message keeps " @ " and the frames when the line had them.
struct LogEntry {
  LocalDateTime time;
  LogLevel level = LogLevel::info;
  std::string tag;
  std::string message;
  bool operator==(const LogEntry&) const = default;
};

// "app.log.1", "app.log", "ui.log.1", "ui.log" in folder, oldest first within each writer.
std::vector<std::filesystem::path> logFilesIn(const std::filesystem::path& folder);

// Every non-blank line of the existing files of logFilesIn, oldest first: stably sorted by the
// text before the first space, so lines with equal times keep file order, then line order.
// Throws std::filesystem::filesystem_error when an existing file cannot be read.
std::vector<std::string> readRecentLogLines(const std::filesystem::path& folder);

// A local ISO 8601 date-time as lines carry it: YYYY-MM-DDTHH:MM, optionally :SS and a
// fraction (up to microseconds), without zone. None when it is not one or not a real date.
std::optional<LocalDateTime> parseLogTime(std::string_view text);

// "<time> <I|W|E> [<tag>] <message>", or the older form "<time> [<tag>] <message>" which is an
// error. None when the line has neither form or its time does not parse.
std::optional<LogEntry> parseLogLine(std::string_view line);

// The entries of readRecentLogLines, newest first; lines that do not parse are skipped.
std::vector<LogEntry> loadLogEntries(const std::filesystem::path& folder);

// Deletes the existing files of logFilesIn one after the other. Throws
// std::filesystem::filesystem_error at the first that cannot be deleted; later ones stay.
void deleteLogFiles(const std::filesystem::path& folder);

}  // namespace qv::core
