// Programs of the user's, started through the login shell so that what the user installed for
// themselves is on the search path. Interface thread: the child is read on the main loop, which
// never waits on it; every time-out runs on the process clock.
#pragma once

#include <cstdint>
#include <functional>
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

// A stopped child's process group gets SIGKILL this long after SIGTERM when anything is left.
inline constexpr std::int64_t kShellKillGraceMs = 5'000;

// Runs the login shell with "-lc" and shellArguments (the command text, then its $0, $1, ...),
// in workingDirectory (empty: the inherited one), standard input closed. The child leads a
// process group of its own, so a time-out ends everything it started: a login shell need not
// pass SIGTERM on.
void runLoginShell(const std::vector<std::string>& shellArguments, std::int64_t timeoutMs,
                   const std::string& workingDirectory, ShellLineHandler onLine, ShellDone done);

// Runs program with exactly these arguments through the login shell ("\"$0\" \"$@\""). Working
// folder: the given one, else userHomeDir when not empty, else the inherited one. Each line of
// standard output reaches onLine as it arrives; at the time-out the whole process group gets
// SIGTERM and the run fails with "Quá {inSeconds} giây chưa có kết quả".
void runShellCommand(const std::string& program, const std::vector<std::string>& arguments,
                     std::int64_t timeoutMs, std::optional<std::string> workingDirectory, ShellLineHandler onLine,
                     ShellDone done);

}  // namespace qv::ai
