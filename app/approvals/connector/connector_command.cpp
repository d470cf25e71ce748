/*
 * Runs a program without blocking and reports once through done. A shared Running record ties
 * together the process, the callback and the time limit. The pending read of the output owns the
 * record, while the timer holds it only weakly. At the limit the timer just kills the process; the
 * read then completes, and finished reports none.
 */
#include "app/approvals/connector/connector_command.h"

#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "platform/clock/platform_clock.h"

namespace qv::connector {

namespace {

// Runs in the child before the program starts. The child's process id becomes its group id, which
// is why the limit timer can use the identifier as a group.
void ownGroup(gpointer) { setpgid(0, 0); }

struct Running {
  GSubprocess* process = nullptr;
  CommandDone done;
  TimerId limit = 0;
  bool timedOut = false;
  ~Running() {
    if (process) g_object_unref(process);
  }
};

std::string takeText(gchar* text) {
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void finished(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes over the heap-allocated pointer handed to the asynchronous call, so it is freed on every
  // return.
  std::unique_ptr<std::shared_ptr<Running>> held(static_cast<std::shared_ptr<Running>*>(data));
  std::shared_ptr<Running> running = *held;
  // A timer that already fired has set limit to 0 and is not cancelled again.
  if (running->limit) clock().cancelTimer(running->limit);
  gchar* out = nullptr;
  gchar* err = nullptr;
  GError* error = nullptr;
  const bool ok = g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, &err, &error);
  if (error) g_error_free(error);
  CommandResult finishedResult;
  finishedResult.out = takeText(out);
  finishedResult.err = takeText(err);
  // Death by a signal has no exit status to read, so it gives none, as does output that is not
  // valid UTF-8. A normal exit with a non-zero code still counts as a result.
  if (!ok || running->timedOut || !g_subprocess_get_if_exited(running->process)) {
    running->done(std::nullopt);
    return;
  }
  finishedResult.exitCode = g_subprocess_get_exit_status(running->process);
  running->done(std::move(finishedResult));
}

}  // namespace

void runConnectorCommand(const std::string& executable, const std::vector<std::string>& arguments, CommandDone done) {
  if (!done) done = [](std::optional<CommandResult>) {};
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  // A program that reads its input meets the end of file at once instead of waiting.
  g_subprocess_launcher_set_stdin_file_path(launcher, "/dev/null");
  g_subprocess_launcher_set_child_setup(launcher, ownGroup, nullptr, nullptr);
  // These pointers borrow from executable and arguments, which outlive the spawn call below.
  std::vector<const gchar*> argv{executable.c_str()};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);
  auto running = std::make_shared<Running>();
  running->done = std::move(done);
  if (!process) {
    g_warning("[connector] %s not started: %s", executable.c_str(), error ? error->message : "unknown error");
    if (error) g_error_free(error);
    // Answers on a later turn, as a started command would.
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<std::shared_ptr<Running>> held(static_cast<std::shared_ptr<Running>*>(data));
          (*held)->done(std::nullopt);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Running>(running));
    return;
  }
  running->process = process;
  // No identifier once it already ended (GLib reaps it on its own thread).
  const char* identifier = g_subprocess_get_identifier(process);
  const pid_t group = identifier ? static_cast<pid_t>(g_ascii_strtoll(identifier, nullptr, 10)) : 0;
  std::weak_ptr<Running> weak = running;
  running->limit = clock().startTimer(kCommandLimitMs, [weak, group] {
    auto late = weak.lock();
    if (!late) return;
    late->limit = 0;
    late->timedOut = true;
    // Ends the helpers the program started too; one left alive could hold the output pipes open
    // and keep the read waiting. The guard matters because kill with 0 would signal the client's
    // own group.
    if (group > 0) kill(-group, SIGKILL);
    g_subprocess_force_exit(late->process);
  });
  g_subprocess_communicate_utf8_async(process, nullptr, nullptr, finished, new std::shared_ptr<Running>(running));
}

}  // namespace qv::connector
