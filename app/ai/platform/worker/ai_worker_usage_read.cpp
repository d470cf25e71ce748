/*
 * Asks the claude program for its usage text and hands back one UsageRead through a callback. The
 * steps run in sequence: find the program, make a folder, run the command there, then sort its
 * outcome into text or a failure. When a step fails, the later ones are skipped and done gets the
 * reason.
 */
#include "app/ai/platform/worker/ai_worker_usage_read.h"

#include <utility>

#include "app/ai/platform/worker/ai_worker_cli_lookup.h"
#include "app/ai/platform/worker/ai_worker_run_folder.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/core/core_text_trim.h"
#include "platform/json/platform_json_fields.h"
#include "platform/json/platform_json_parse.h"

namespace qv::ai {

namespace {

// A non-zero exit reports the trimmed stderr, or the exit code when stderr is blank.
UsageRead readOutput(const ShellOutcome& outcome) {
  if (!outcome.ok()) return {true, "", outcome.failure};
  const ShellResult& result = outcome.result;
  if (result.exitCode != 0) {
    const std::string err = core::trimmedText(result.err);
    return {true, "", err.empty() ? "claude /usage lỗi (" + std::to_string(result.exitCode) + ")" : err};
  }
  // Whatever is printed before the first brace is skipped, so a notice ahead of the JSON does not
  // spoil it. Output with no brace is taken as plain text.
  const std::size_t brace = result.out.find('{');
  if (brace == std::string::npos) return {true, core::trimmedText(result.out), std::nullopt};
  const Json decoded = parseBoundedJson(std::string_view(result.out).substr(brace), "claude /usage");
  if (decoded.is_discarded()) return {true, "", "claude /usage: JSON"};
  if (!decoded.is_object()) return {true, core::trimmedText(result.out), std::nullopt};
  return {true, jsonTextForm(decoded.value("result", Json())), std::nullopt};
}

}  // namespace

void readClaudeUsage(std::function<void(UsageRead)> done) {
  findCliBinary("claude", [done = std::move(done)](std::optional<std::string> path) {
    // A missing program is told apart by claudeFound and carries no failure text.
    if (!path) return done(UsageRead{false, "", std::nullopt});
    std::string error;
    const std::optional<std::string> folder = makeRunFolder("quorvel-usage-", error);
    if (!folder) return done(UsageRead{true, "", error});
    runShellCommand(*path, {"-p", "/usage", "--output-format", "json", "--no-session-persistence"},
                    kUsageQueryTimeoutMs, *folder, nullptr, [done](ShellOutcome outcome) { done(readOutput(outcome)); },
                    ShellExtras{"", *folder, false});
  });
}

}  // namespace qv::ai
