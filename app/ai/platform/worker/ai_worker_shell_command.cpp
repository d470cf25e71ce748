#include "app/ai/platform/worker/ai_worker_shell_command.h"

#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"

namespace qv::ai {

namespace {

constexpr std::string_view kContainersPart = "/Library/Containers/";
constexpr gsize kReadChunk = 64 * 1024;

// Runs in the child between fork and exec: only async-signal-safe calls.
void leadOwnProcessGroup(gpointer) { setpgid(0, 0); }

// Replaces what is not UTF-8, so a stray byte never breaks the JSON a line may carry.
std::string validUtf8(std::string_view bytes) {
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return std::string(bytes);
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

// One child: its pipes are read chunk by chunk on the main loop until both end and it exited.
struct ShellChild {
  GSubprocess* process = nullptr;
  pid_t group = 0;
  ShellLineHandler onLine;
  ShellDone done;
  ShellResult result;
  std::string pendingLine;  // the part of standard output after its last line break
  std::string errBytes;
  bool exited = false;
  bool outEnded = false;
  bool errEnded = false;
  bool finished = false;
  TimerId timeout = 0;

  ~ShellChild() {
    if (process) g_object_unref(process);
  }

  void finish(std::optional<std::string> failure) {
    if (finished) return;
    finished = true;
    if (timeout) clock().cancelTimer(timeout);
    timeout = 0;
    ShellDone callback = std::move(done);
    onLine = nullptr;
    if (callback) callback(ShellOutcome{std::move(result), std::move(failure)});
  }

  void finishWhenComplete() {
    if (!exited || !outEnded || !errEnded) return;
    result.err = validUtf8(errBytes);
    finish(std::nullopt);
  }

  void takeOutput(std::string_view bytes) {
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', start)) {
      if (pendingLine.empty()) {
        handLine(bytes.substr(start, end - start));
      } else {
        pendingLine.append(bytes.substr(start, end - start));
        handLine(pendingLine);
        pendingLine.clear();
      }
      start = end + 1;
    }
    pendingLine.append(bytes.substr(start));
  }

  void handLine(std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string line = validUtf8(raw);
    result.out.append(line);
    result.out.push_back('\n');
    if (onLine && !finished) runGuarded([&] { onLine(line); });
  }

  // SIGTERM to the whole group now, SIGKILL to what is left after the grace time.
  void stopGroup() {
    if (group <= 0) return;
    kill(-group, SIGTERM);
    const pid_t stopped = group;
    clock().startTimer(kShellKillGraceMs, [stopped] {
      if (kill(-stopped, 0) == 0) kill(-stopped, SIGKILL);
    });
  }
};

using ChildPtr = std::shared_ptr<ShellChild>;

void readNext(ChildPtr child, GInputStream* stream, bool isOut);

void chunkRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* holder = static_cast<std::pair<ChildPtr, bool>*>(data);
  ChildPtr child = std::move(holder->first);
  const bool isOut = holder->second;
  delete holder;
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  gsize size = 0;
  const char* raw = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
  if (error || size == 0) {
    if (error) g_error_free(error);
    if (bytes) g_bytes_unref(bytes);
    if (isOut) {
      if (!child->pendingLine.empty()) {
        std::string last = std::move(child->pendingLine);
        child->pendingLine.clear();
        child->handLine(last);
      }
      child->outEnded = true;
    } else {
      child->errEnded = true;
    }
    child->finishWhenComplete();
    return;
  }
  if (isOut) {
    child->takeOutput(std::string_view(raw, size));
  } else {
    child->errBytes.append(raw, size);
  }
  g_bytes_unref(bytes);
  readNext(std::move(child), G_INPUT_STREAM(source), isOut);
}

void readNext(ChildPtr child, GInputStream* stream, bool isOut) {
  g_input_stream_read_bytes_async(stream, kReadChunk, G_PRIORITY_DEFAULT, nullptr, chunkRead,
                                  new std::pair<ChildPtr, bool>(std::move(child), isOut));
}

void childExited(GObject* source, GAsyncResult* result, gpointer data) {
  ChildPtr child = std::move(*static_cast<ChildPtr*>(data));
  delete static_cast<ChildPtr*>(data);
  GSubprocess* process = G_SUBPROCESS(source);
  g_subprocess_wait_finish(process, result, nullptr);
  child->exited = true;
  if (g_subprocess_get_if_exited(process)) {
    child->result.exitCode = g_subprocess_get_exit_status(process);
  } else if (g_subprocess_get_if_signaled(process)) {
    child->result.exitCode = 128 + g_subprocess_get_term_sig(process);
  }
  child->finishWhenComplete();
}

std::string timeoutText(std::int64_t timeoutMs) {
  return core::translateText("Quá {inSeconds} giây chưa có kết quả",
                             {{"inSeconds", std::to_string(timeoutMs / 1000)}});
}

}  // namespace

std::string userHomeDir() {
  const char* home = g_getenv("HOME");
  if (!home) home = g_getenv("USERPROFILE");
  std::string value = home ? home : "";
  const std::size_t containers = value.find(kContainersPart);
  if (containers != std::string::npos && containers > 0) value.resize(containers);
  return value;
}

std::string loginShellPath() { return g_file_test("/bin/bash", G_FILE_TEST_EXISTS) ? "/bin/bash" : "/bin/sh"; }

std::vector<std::string> cliEnvironment() {
  gchar** environment = g_get_environ();
  environment = g_environ_setenv(environment, "HOME", userHomeDir().c_str(), TRUE);
  std::vector<std::string> entries;
  for (gchar** entry = environment; entry && *entry; ++entry) entries.emplace_back(*entry);
  g_strfreev(environment);
  return entries;
}

void runLoginShell(const std::vector<std::string>& shellArguments, std::int64_t timeoutMs,
                   const std::string& workingDirectory, ShellLineHandler onLine, ShellDone done) {
  const std::string shell = loginShellPath();
  std::vector<const gchar*> argv{shell.c_str(), "-lc"};
  for (const std::string& argument : shellArguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const std::vector<std::string> environment = cliEnvironment();
  std::vector<const gchar*> envp;
  for (const std::string& entry : environment) envp.push_back(entry.c_str());
  envp.push_back(nullptr);

  GSubprocessLauncher* launcher = g_subprocess_launcher_new(GSubprocessFlags(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  g_subprocess_launcher_set_environ(launcher, const_cast<gchar**>(envp.data()));
  if (!workingDirectory.empty()) g_subprocess_launcher_set_cwd(launcher, workingDirectory.c_str());
  g_subprocess_launcher_set_child_setup(launcher, leadOwnProcessGroup, nullptr, nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);
  if (!process) {
    std::string message = error ? error->message : "spawn failed";
    if (error) g_error_free(error);
    done(ShellOutcome{{}, std::move(message)});
    return;
  }

  auto child = std::make_shared<ShellChild>();
  child->process = process;
  child->onLine = std::move(onLine);
  child->done = std::move(done);
  if (const gchar* identifier = g_subprocess_get_identifier(process)) child->group = std::atoi(identifier);
  g_output_stream_close(g_subprocess_get_stdin_pipe(process), nullptr, nullptr);

  std::weak_ptr<ShellChild> weak = child;
  child->timeout = clock().startTimer(timeoutMs, [weak, timeoutMs] {
    ChildPtr running = weak.lock();
    if (!running || running->finished) return;
    running->timeout = 0;
    running->stopGroup();
    running->finish(timeoutText(timeoutMs));
  });
  readNext(child, g_subprocess_get_stdout_pipe(process), true);
  readNext(child, g_subprocess_get_stderr_pipe(process), false);
  g_subprocess_wait_async(process, nullptr, childExited, new ChildPtr(child));
}

void runShellCommand(const std::string& program, const std::vector<std::string>& arguments,
                     std::int64_t timeoutMs, std::optional<std::string> workingDirectory, ShellLineHandler onLine,
                     ShellDone done) {
  std::vector<std::string> shellArguments{"\"$0\" \"$@\"", program};
  shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
  const std::string folder = workingDirectory ? *workingDirectory : userHomeDir();
  runLoginShell(shellArguments, timeoutMs, folder, std::move(onLine), std::move(done));
}

}  // namespace qv::ai
