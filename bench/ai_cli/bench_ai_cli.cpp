// Reading a long streamed answer: every delta line is parsed, appended to the one live text and
// handed to the live-text callback, against the bare cost of reading the same lines from the
// same login shell. Each figure is the median of five runs.
#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"

namespace {

constexpr int kDeltas = 20'000;
constexpr int kTurns = 5;

template <class Start>
double timedMs(Start start) {
  bool done = false;
  const auto begin = std::chrono::steady_clock::now();
  start([&] { done = true; });
  while (!done) g_main_context_iteration(nullptr, TRUE);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  char* folder = g_dir_make_tmp("qv-bench-ai-XXXXXX", nullptr);
  const std::filesystem::path home(folder);
  g_free(folder);
  g_setenv("HOME", home.c_str(), TRUE);
  std::filesystem::create_directories(home / ".local/bin");
  const std::string recorded = (home / "stream.jsonl").string();
  {
    std::ofstream out(recorded);
    out << R"({"type":"system","subtype":"init","model":"claude-opus-4"})" << "\n";
    for (int i = 0; i < kDeltas; ++i) {
      out << R"({"type":"stream_event","event":{"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"từ )"
          << i << R"( "}}})" << "\n";
    }
    out << R"({"type":"result","subtype":"success","is_error":false,"result":"xong","usage":{"output_tokens":20000}})"
        << "\n";
  }
  // Both sides start the same programs (the login shell, a script, cat), so the figure is the
  // stream's handling alone.
  const std::string claude = (home / ".local/bin/claude").string();
  const std::string plainCat = (home / ".local/bin/plain-cat").string();
  for (const std::string& script : {claude, plainCat}) {
    std::ofstream(script) << "#!/bin/bash\nexec cat '" << recorded << "'\n";
    g_chmod(script.c_str(), 0755);
  }

  std::vector<double> streamed;
  std::vector<double> plain;
  std::size_t seen = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    streamed.push_back(timedMs([&](auto finished) {
      qv::ai::CliPrompt prompt;
      prompt.engine = "claude";
      prompt.path = claude;
      prompt.prompt = "viết dài";
      prompt.label = "bench";
      prompt.onChunk = [&](const std::string& live) { seen = live.size(); };
      qv::ai::runCliPrompt(prompt, [finished](qv::ai::CliOutcome outcome) {
        if (!outcome.ok()) std::fprintf(stderr, "streamed run failed: %s\n", outcome.error->c_str());
        finished();
      });
    }));
    plain.push_back(timedMs([&](auto finished) {
      qv::ai::runShellCommand(plainCat, {}, 60'000, std::nullopt, [](const std::string&) {},
                              [finished](qv::ai::ShellOutcome) { finished(); });
    }));
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  if (seen == 0) std::fprintf(stderr, "no live text arrived\n");
  const double run = median(streamed);
  const double cat = median(plain);
  std::printf("streamed run, 20,000 deltas: %.0f ms vs the same lines through cat: %.0f ms = %.2fx\n", run, cat,
              run / cat);
  return 0;
}
