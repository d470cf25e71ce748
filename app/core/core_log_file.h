// An account's plain-text log files ("app.log" of the worker, "ui.log" of the interface): one
// line per event, runs of identical lines folded into a count, a file above 1 MiB moved aside to
// ".1" before the next append. Appends go to one background writer thread, never to the caller's.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/core_log_level.h"

namespace qv::core {

// A civil date and time in the local time zone, without zone.
struct LocalDateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
  auto operator<=>(const LocalDateTime&) const = default;
};

// The local date and time at epoch microseconds.
LocalDateTime localDateTimeAt(std::int64_t epochMicros);
// YYYY-MM-DDTHH:MM:SS.mmm, with three more digits when the microseconds within the millisecond
// are not zero.
std::string formatLogTime(const LocalDateTime& time);

// The frames of a stack trace that a line keeps, joined by " <- ": the first two, then the first
// eight of the application's own (see isOwnStackFrame), each without its "#n" frame number.
std::string keptStackFrames(std::string_view stack);
// Whether a frame points into the application: its location's first path component is
// "quorvel_app", or it names the library "libquorvel_app.so".
bool isOwnStackFrame(std::string_view frame);

// The logs folder of an account's cache folder.
std::filesystem::path logsFolderOf(const std::filesystem::path& folder);

// One writer of one file. Used from one thread (the one that owns it); the lines it queues are
// copies, so it may be destroyed while they are still being written.
class LogFile {
 public:
  // Appends test the size first, so a file may pass this by one chunk.
  static constexpr std::uintmax_t kMaxBytes = 1'048'576;
  // Identical lines closer together than this are only counted.
  static constexpr std::int64_t kRepeatWindowMicros = 60'000'000;
  // How much of a message takes part in the repeat key, in characters.
  static constexpr std::size_t kRepeatKeyChars = 120;

  // Nothing is touched on disk until the first line is written.
  explicit LogFile(std::filesystem::path folder, std::string name = "app.log");
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::filesystem::path& file() const { return file_; }

  void info(std::string_view tag, std::string_view message);
  void warn(std::string_view tag, std::string_view message);
  // An empty stack still ends the line with " @ "; no stack adds nothing.
  void error(std::string_view tag, std::string_view error,
             std::optional<std::string_view> stack = std::nullopt);
  // Folds or formats one line and queues it for the writer; returns at once, never fails.
  void formatLogLine(std::string_view tag, std::string_view message, LogLevel level,
                     std::optional<std::string_view> stack = std::nullopt);

  // Calls done on the caller's thread-default main context once every line queued before (by
  // any LogFile) has been appended or has failed.
  void whenWritten(std::function<void()> done) const;

  // The writer's step for one chunk: creates the folder (mode 0700), moves a file larger than kMaxBytes to
  // its ".1" name (replacing an older one), then appends the chunk in one write to the file,
  // open to its owner only (mode 0600). Blocks on disk;
  // a failure drops the chunk and nothing else.
  static void rotateIfLarge(const std::filesystem::path& file, std::string_view chunk) noexcept;

 private:
  std::filesystem::path file_;
  // Repeat folding: the previous line's key, when it came, and how many repeats followed it.
  std::optional<std::string> lastKey_;
  std::optional<std::int64_t> lastMicros_;
  int repeatCount_ = 0;
};

}  // namespace qv::core
