// A client that starts one run of a stand-in claude through the real runner, then ends while it
// goes: "exit" returns from main once the stand-in has written $HOME/self.pid; "wait" turns its
// main loop until it is killed. Exit 2 when the stand-in never started.
#include <glib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/ai/platform/worker/ai_worker_cli_runner.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "exit") != 0 && std::strcmp(argv[1], "wait") != 0)) return 2;
  qv::ai::CliPrompt prompt;
  prompt.engine = "claude";
  prompt.path = argv[2];
  prompt.prompt = "hi";
  prompt.label = "helper";
  qv::ai::runCliPrompt(prompt, [](qv::ai::CliOutcome) {});
  const std::filesystem::path written = std::filesystem::path(g_get_home_dir()) / "self.pid";
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!std::filesystem::exists(written)) {
    if (g_get_monotonic_time() > deadline) return 2;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10'000);
  }
  if (std::strcmp(argv[1], "exit") == 0) return 0;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
