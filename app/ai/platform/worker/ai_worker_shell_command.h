// Programs of the user's, started through the login shell so that what the user installed for
// themselves is on the search path. Interface thread: the child is read on the main loop, which
// never waits on it; every time-out runs on the process clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::ai {

// HOME, else USERPROFILE, else empty; a home inside "/Library/Containers/" is cut back to the
// part before it.
std::string userHomeDir();
// "/bin/bash" when it exists, else "/bin/sh".
std::string loginShellPath();
// The inherited environment ("NAME=value" entries) with HOME set to userHomeDir.
std::vector<std::string> cliEnvironment();

struct ShellResult {
  std::string out;  // every line of standard output followed by "\n"
  std::string err;
  int exitCode = -1;
};

struct ShellOutcome {
  ShellResult result;
  std::optional<std::string> failure;  // time-out or start failure, a text for the user
  bool ok() const { return !failure; }
};

using ShellLineHandler = std::function<void(const std::string& line)>;
using ShellDone = std::function<void(ShellOutcome)>;

// A timed-out child's process group gets SIGKILL this long after SIGTERM when anything is left.
inline constexpr std::int64_t kShellKillGraceMs = 5'000;
// The same for a run stopped by its owner or for printing too much.
inline constexpr std::int64_t kShellStopGraceMs = 3'000;
// What is kept of a run's output: past these the run is stopped and fails as too long.
inline constexpr std::size_t kShellOutLimit = 1024 * 1024;
inline constexpr std::size_t kShellErrLimit = 64 * 1024;
inline constexpr std::size_t kShellLineLimit = 1024 * 1024;
// A streamed run's lines carry their text many times over: what it may print in all.
inline constexpr std::size_t kShellStreamLimit = 32 * kShellOutLimit;

struct ShellChild;

struct ShellExtras {
  std::string input;   // written to standard input, which is then closed
  std::string folder;  // the run's own folder, deleted once nothing of its process group is left
  // With onLine, standard output past kShellOutLimit is dropped instead of failing the run: the
  // line handler keeps what matters and bounds it itself.
  bool lineHandlerBounds = false;
};

// A run's handle: stop() sends its process group SIGTERM, SIGKILL 3 s later, and fails the run
// with "Đã dừng" unless it ended already. Harmless once the run is over.
class ShellRun {
 public:
  ShellRun() = default;
  explicit ShellRun(std::weak_ptr<ShellChild> child) : child_(std::move(child)) {}
  void stop() const;
  // Ends the run as failed with this text.
  void stopWith(const std::string& failure) const;
  bool running() const;

 private:
  std::weak_ptr<ShellChild> child_;
};

// Runs the login shell with "-lc" and shellArguments (the command text, then its $0, $1, ...),
// in workingDirectory (empty: the inherited one), standard input closed. The child leads a
// process group of its own, so a time-out ends everything it started: a login shell need not
// pass SIGTERM on. It is also killed when the client's main thread dies.
ShellRun runLoginShell(const std::vector<std::string>& shellArguments, std::int64_t timeoutMs,
                       const std::string& workingDirectory, ShellLineHandler onLine, ShellDone done,
                       ShellExtras extras = {});

// Runs program with exactly these arguments through the login shell (exec "$0" "$@"). Working
// folder: the given one, else userHomeDir when not empty, else the inherited one. Each line of
// standard output reaches onLine as it arrives; at the time-out the whole process group gets
// SIGTERM and the run fails with "Quá {inSeconds} giây chưa có kết quả".
ShellRun runShellCommand(const std::string& program, const std::vector<std::string>& arguments,
                         std::int64_t timeoutMs, std::optional<std::string> workingDirectory, ShellLineHandler onLine,
                         ShellDone done, ShellExtras extras = {});

}  // namespace qv::ai
