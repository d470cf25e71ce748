// Runs one prompt on a command-line AI of this computer: in a throw-away folder, through the
// login shell, with a time-out, claude's streamed output read line by line as it arrives, the
// run recorded in the usage tracker and the program's failures turned into texts for the user.
// Interface thread; several runs may go at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"

namespace qv::ai {

inline constexpr std::int64_t kCliPromptTimeoutMs = 180'000;

// The whole live text so far; the reference is only valid during the call.
using CliChunkHandler = std::function<void(const std::string& liveText)>;

struct CliPrompt {
  std::string engine;
  std::string path;
  std::string prompt;
  std::string label;    // where the run comes from, shown in the run list
  std::string preview;  // empty: the prompt
  CliRunOptions options;
  CliChunkHandler onChunk;
  std::string system;
  std::int64_t timeoutMs = kCliPromptTimeoutMs;
};

struct CliOutcome {
  std::string answer;
  std::optional<std::string> error;  // a text for the user
  bool ok() const { return !error; }
};
using CliDone = std::function<void(CliOutcome)>;

// One attempt's reading of claude's stream. The live text is the run's own text, kept once.
struct CliStreamState {
  std::string engine;
  CliRunPtr run;
  CliChunkHandler onChunk;
  std::optional<std::string> finalResult;
  std::optional<std::string> streamError;
  ShellRun shell;        // the attempt's process, stopped when the live text grows too long
};

// Reads one line of claude's "stream-json" output into the attempt and its run.
void parseCliStreamLine(const std::string& line, CliStreamState& state);

// A run as its owner holds it. cancel() stops its program (SIGTERM to its process group, SIGKILL
// 3 s later) and fails the run with "Đã dừng"; no further attempt starts.
struct CliRunControl {
  ShellRun shell;
  bool cancelled = false;
  void cancel();
};
using CliRunHandle = std::shared_ptr<CliRunControl>;

// The answer, or a failure for the user. claude too old for the newer options gets exactly one
// more attempt in the older form; the run is recorded once. An engine other than claude or
// codex runs nothing and fails with unknownEngineText.
CliRunHandle runCliPrompt(CliPrompt prompt, CliDone done);

}  // namespace qv::ai
