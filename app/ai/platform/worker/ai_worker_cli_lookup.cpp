#include "app/ai/platform/worker/ai_worker_cli_lookup.h"

#include <glib.h>

#include <utility>

#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/core/core_text_trim.h"

namespace qv::ai {

namespace {

// Only a program file is ever run: never a builtin, function or alias the shell answers with.
bool isProgramFile(const std::string& path) {
  return g_path_is_absolute(path.c_str()) && g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR) &&
         g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE);
}

std::optional<std::string> firstCandidate(const std::string& name) {
  for (const std::string& path : cliCandidatePaths(name)) {
    if (isProgramFile(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

void findCliBinary(const std::string& name, CliPathDone done) {
  if (!isPlainProgramName(name)) {
    // Answered on a later turn like every other look-up.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* callback = static_cast<CliPathDone*>(data);
          (*callback)(std::nullopt);
          return G_SOURCE_REMOVE;
        },
        new CliPathDone(std::move(done)), [](gpointer data) { delete static_cast<CliPathDone*>(data); });
    return;
  }
  runLoginShell({"command -v -- \"$0\"", name}, kCliLookupTimeoutMs, userHomeDir(), nullptr,
                [name, done = std::move(done)](ShellOutcome outcome) {
                  if (outcome.ok() && outcome.result.exitCode == 0) {
                    const std::string output = core::trimmedText(outcome.result.out);
                    const std::string line = core::trimmedText(output.substr(0, output.find('\n')));
                    if (isProgramFile(line)) return done(line);
                  }
                  done(firstCandidate(name));
                });
}

}  // namespace qv::ai
