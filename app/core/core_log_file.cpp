#include "app/core/core_log_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/core/core_private_files.h"
#include "platform/clock/platform_clock.h"
#include "platform/worker/platform_worker.h"

namespace qv::core {
namespace {

namespace fs = std::filesystem;

// Frames kept from the top of a stack whatever they are, then how many of the application's own.
constexpr std::size_t kLeadingFrames = 2;
constexpr std::size_t kOwnFrames = 8;

constexpr std::string_view kOwnPackage = "quorvel_app";
constexpr std::string_view kOwnLibrary = "libquorvel_app.so";

// One thread appends for every LogFile of the process, so appends to one file never overlap
// and keep their order. It lives as long as the process: log lines may be queued until exit.
WorkerThread& logWriter() {
  static WorkerThread* writer = WorkerThread::spawn("log-writer").release();
  return *writer;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The first count characters (UTF-8 code points) of text.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

std::string replaceLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += " | ";
    } else {
      out += c;
    }
  }
  return out;
}

// "#12   frame" loses "#12   "; a "#" not followed by digits and white space stays.
std::string_view withoutFrameNumber(std::string_view frame) {
  frame = trim(frame);
  if (frame.empty() || frame.front() != '#') return frame;
  std::size_t i = 1;
  while (i < frame.size() && frame[i] >= '0' && frame[i] <= '9') ++i;
  if (i == 1 || i == frame.size() || !isSpace(frame[i])) return frame;
  return trim(frame.substr(i));
}

bool startsLocation(std::string_view frame, std::size_t at, std::string_view before) {
  return at == 0 || isSpace(frame[at - 1]) || before.find(frame[at - 1]) != std::string_view::npos;
}

bool endsName(std::string_view frame, std::size_t end) {
  if (end == frame.size()) return true;
  const char c = frame[end];
  return !(c == '_' || c == '.' || c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z'));
}

void appendAll(int fd, std::string_view chunk) {
  while (!chunk.empty()) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    chunk.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

LocalDateTime localDateTimeAt(std::int64_t epochMicros) {
  std::int64_t seconds = epochMicros / 1'000'000;
  std::int64_t micros = epochMicros % 1'000'000;
  if (micros < 0) {
    micros += 1'000'000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(micros)};
}

std::string formatLogTime(const LocalDateTime& time) {
  char text[48];
  const int millis = time.microsecond / 1000;
  const int extra = time.microsecond % 1000;
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", time.year,
                        time.month, time.day, time.hour, time.minute, time.second, millis);
  if (extra != 0 && n > 0 && static_cast<std::size_t>(n) < sizeof text) {
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%03d", extra);
  }
  return text;
}

bool isOwnStackFrame(std::string_view frame) {
  // "quorvel_app/…" where a location starts: the line's start, after white space, "(" or a
  // scheme's ":" (as in "file:quorvel_app/…"); not deeper in a path.
  for (std::size_t at = frame.find(kOwnPackage); at != std::string_view::npos;
       at = frame.find(kOwnPackage, at + 1)) {
    const std::size_t end = at + kOwnPackage.size();
    if (end < frame.size() && frame[end] == '/' && startsLocation(frame, at, "(:")) return true;
  }
  // The library by name, alone or at the end of a path.
  for (std::size_t at = frame.find(kOwnLibrary); at != std::string_view::npos;
       at = frame.find(kOwnLibrary, at + 1)) {
    if (startsLocation(frame, at, "(/") && endsName(frame, at + kOwnLibrary.size())) return true;
  }
  return false;
}

std::string keptStackFrames(std::string_view stack) {
  std::vector<std::string_view> kept;
  std::size_t own = 0;
  std::size_t lines = 0;
  while (!stack.empty()) {
    const std::size_t cut = stack.find('\n');
    const std::string_view line = trim(stack.substr(0, cut));
    stack = cut == std::string_view::npos ? std::string_view() : stack.substr(cut + 1);
    if (line.empty()) continue;
    if (lines++ < kLeadingFrames) {
      kept.push_back(withoutFrameNumber(line));
    } else if (own < kOwnFrames && isOwnStackFrame(line)) {
      ++own;
      kept.push_back(withoutFrameNumber(line));
    }
    if (own == kOwnFrames) break;
  }
  std::string joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined += " <- ";
    joined += kept[i];
  }
  return joined;
}

fs::path logsFolderOf(const fs::path& folder) { return folder / "logs"; }

LogFile::LogFile(fs::path folder, std::string name) : file_(std::move(folder) / name) {}

void LogFile::info(std::string_view tag, std::string_view message) {
  formatLogLine(tag, message, LogLevel::info);
}

void LogFile::warn(std::string_view tag, std::string_view message) {
  formatLogLine(tag, message, LogLevel::warn);
}

void LogFile::error(std::string_view tag, std::string_view error,
                    std::optional<std::string_view> stack) {
  formatLogLine(tag, error, LogLevel::error, stack);
}

void LogFile::formatLogLine(std::string_view tag, std::string_view message, LogLevel level,
                            std::optional<std::string_view> stack) {
  const std::int64_t now = qv::clock().nowMicros();
  const std::string text = replaceLineFeeds(message);
  std::string key;
  key.append(logLevelName(level)).append("|").append(tag).append("|");
  key.append(firstCharacters(text, kRepeatKeyChars));

  // The window runs from the latest repeat, so a run lasts while repeats keep coming.
  if (lastKey_ == key && lastMicros_ && now - *lastMicros_ < kRepeatWindowMicros) {
    ++repeatCount_;
    lastMicros_ = now;
    return;
  }

  const std::string time = formatLogTime(localDateTimeAt(now));
  std::string chunk;
  if (repeatCount_ > 0) {
    chunk.append(time).append(" I [log] dòng trên lặp thêm ");
    chunk.append(std::to_string(repeatCount_)).append(" lần\n");
  }
  repeatCount_ = 0;
  lastKey_ = std::move(key);
  lastMicros_ = now;

  chunk.append(time).append(" ").append(1, logLevelLetter(level));
  chunk.append(" [").append(tag).append("] ").append(text);
  if (stack) chunk.append(" @ ").append(keptStackFrames(*stack));
  chunk.append("\n");

  logWriter().post([file = file_, chunk = std::move(chunk)] { rotateIfLarge(file, chunk); });
}

void LogFile::whenWritten(std::function<void()> done) const {
  GMainContext* caller = g_main_context_ref_thread_default();
  logWriter().post([caller, done = std::move(done)]() mutable {
    invokeOnContext(caller, std::move(done));
    g_main_context_unref(caller);
  });
}

void LogFile::rotateIfLarge(const fs::path& file, std::string_view chunk) noexcept {
  try {
    std::error_code ec;
    makePrivateFolder(file.parent_path());
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > kMaxBytes) {
      fs::path older = file;
      older += ".1";
      fs::remove(older, ec);
      if (ec) return;
      fs::rename(file, older, ec);
      if (ec) return;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // A file an older version left open to others is narrowed before anything more goes in.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
      ::close(fd);
      return;
    }
    appendAll(fd, chunk);
    ::close(fd);
  } catch (...) {
    // The folder could not be made, or allocation failed: the chunk is dropped like any other
    // failed write.
  }
}

}  // namespace qv::core
