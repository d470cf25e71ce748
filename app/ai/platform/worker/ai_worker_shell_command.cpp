/*
 * Starts a child through the login shell and turns its output, exit and time-out into one
 * ShellOutcome on the main loop. runShellCommand builds the arguments for runLoginShell, which
 * spawns the child, starts a read on each output pipe and waits for the exit. Chunks pass through
 * takeOutput and takeError; the run completes once both pipes ended and the child exited, in
 * whatever order. A stop, the time-out or a passed limit ends it early through finish, which lets
 * done run once. Signals and the folder's deletion may follow later, so a ShellChild can outlive
 * its own result.
 */
#include "app/ai/platform/worker/ai_worker_shell_command.h"

#include <gio/gio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/ai/platform/worker/ai_worker_live_groups.h"
#include "app/ai/platform/worker/ai_worker_run_folder.h"
#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"

namespace qv::ai {

namespace {

constexpr std::string_view kContainersPart = "/Library/Containers/";
constexpr gsize kReadChunk = 64 * 1024;
constexpr guint kGroupWatchMs = 50;
// Below the windows' redraw: a program that floods its pipes never holds a frame back.
constexpr int kPipePriority = G_PRIORITY_DEFAULT_IDLE;

// Runs in the child between fork and exec: only async-signal-safe calls. The child dies with the
// thread that started it (the main thread, which lives as long as the client).
struct ChildSetup {
  pid_t parent;
};
void setUpChild(gpointer data) {
  // The group's id becomes the child's own process id, which is why runLoginShell can use the
  // process identifier as the group to signal.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal comes only for a parent that dies after prctl. Had the client gone before it,
  // the child would have another parent by now, so it ends itself instead of running on.
  if (getppid() != static_cast<const ChildSetup*>(data)->parent) _exit(127);
}

// A program that stops reading its input early must not end the client.
void ignoreBrokenPipes() {
  static const bool done = [] {
    struct sigaction current {};
    // Only the default action is replaced; a handler set elsewhere in the client stays.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

// Replaces what is not UTF-8, so a stray byte never breaks the JSON a line may carry.
std::string validUtf8(std::string_view bytes) {
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return std::string(bytes);
  // A replaced byte becomes U+FFFD, three bytes in UTF-8, so the text can grow; handLine therefore
  // measures the converted line against kShellOutLimit.
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

std::string tooLongText() { return core::translateText("Kết quả quá dài"); }

// Why the shell did not start, in words for the user.
std::string startFailureText(const GError* error) {
  // The general wording stays for every error without a case below.
  std::string why = core::translateText("lỗi hệ thống");
  if (error && error->domain == G_SPAWN_ERROR) {
    switch (error->code) {
      case G_SPAWN_ERROR_NOENT: why = core::translateText("không tìm thấy trình bao của máy"); break;
      case G_SPAWN_ERROR_ACCES:
      case G_SPAWN_ERROR_PERM: why = core::translateText("không có quyền chạy"); break;
      case G_SPAWN_ERROR_CHDIR: why = core::translateText("không vào được thư mục làm việc"); break;
      case G_SPAWN_ERROR_TOO_BIG: why = core::translateText("lệnh quá dài"); break;
      case G_SPAWN_ERROR_NOMEM: why = core::translateText("máy hết bộ nhớ"); break;
      default: break;
    }
  }
  return core::translateText("Không khởi động được chương trình: {e}", {{"e", why}});
}

}  // namespace

// One child: its pipes are read chunk by chunk on the main loop until both end and it exited.
struct ShellChild {
  GSubprocess* process = nullptr;
  pid_t group = 0;
  ShellLineHandler onLine;
  ShellDone done;
  ShellResult result;
  ShellExtras extras;
  std::string pendingLine;  // the part of standard output after its last line break
  std::string errBytes;
  std::size_t outSeen = 0;
  bool exited = false;
  bool outEnded = false;
  bool errEnded = false;
  bool finished = false;
  bool signalled = false;   // SIGTERM went to the group; its folder waits for the SIGKILL time
  bool killTimeUp = false;
  bool folderGone = false;
  guint groupWatch = 0;
  TimerId timeout = 0;

  ~ShellChild() {
    if (process) g_object_unref(process);
  }

  void finish(std::optional<std::string> failure) {
    if (finished) return;
    // Set before the callback runs, so a stop called from inside it returns at once and done
    // cannot run twice.
    finished = true;
    if (timeout) clock().cancelTimer(timeout);
    timeout = 0;
    ShellDone callback = std::move(done);
    onLine = nullptr;
    pendingLine = std::string();
    // On a failure the result still holds the lines taken so far, but err is empty, since only
    // finishWhenComplete fills it.
    if (callback) callback(ShellOutcome{std::move(result), std::move(failure)});
  }

  void finishWhenComplete() {
    // Output may still be unread when the program exits, and a child of it may hold a pipe open;
    // waiting for all three keeps the tail of the output.
    if (!exited || !outEnded || !errEnded) return;
    // Converted as a whole here, not chunk by chunk, because a chunk may end in the middle of a
    // character.
    result.err = validUtf8(errBytes);
    finish(std::nullopt);
  }

  // The folder goes only once nothing of the group can still write in it.
  void removeFolderWhenGone() {
    if (folderGone || !exited) return;
    // Signal 0 sends nothing and only asks whether the group still has a member. After a stop the
    // folder waits for that answer, at the latest until the kill time.
    if (signalled && !killTimeUp && kill(-group, 0) == 0) return watchGroup();
    folderGone = true;
    forgetLiveGroup(group);
    if (!extras.folder.empty()) removeRunFolderLater(extras.folder);
  }

  // What the leader leaves may take a moment to go (a child not yet reaped by init).
  void watchGroup() {
    if (groupWatch) return;
    // The source owns a strong reference, so the child lives as long as the watch; the notify
    // function at the end releases it.
    groupWatch = g_timeout_add_full(
        G_PRIORITY_DEFAULT, kGroupWatchMs,
        [](gpointer data) -> gboolean {
          ShellChild* child = static_cast<std::shared_ptr<ShellChild>*>(data)->get();
          if (!child->killTimeUp && kill(-child->group, 0) == 0) return G_SOURCE_CONTINUE;
          child->groupWatch = 0;
          // Marks the wait as over, also when the group went before the kill time. If the kill
          // timer came first, it has removed the folder already and the next call returns at
          // folderGone.
          child->killTimeUp = true;
          child->removeFolderWhenGone();
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<ShellChild>(self.lock()),
        [](gpointer data) { delete static_cast<std::shared_ptr<ShellChild>*>(data); });
  }

  void takeOutput(std::string_view bytes) {
    outSeen += bytes.size();
    // Counts every byte printed, including lines that are not kept, so a run whose handler does
    // its own bounding still ends past 32 MiB.
    if (outSeen > kShellStreamLimit) return stopWith(tooLongText());
    std::size_t start = 0;
    // With "x" pending, the chunk "ab\ncd" hands on "xab" and leaves "cd" pending. The line
    // handler may stop the run, so finished is looked at before each further line.
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos && !finished;
         end = bytes.find('\n', start)) {
      if (pendingLine.empty()) {
        handLine(bytes.substr(start, end - start));
      } else {
        pendingLine.append(bytes.substr(start, end - start));
        handLine(pendingLine);
        pendingLine.clear();
      }
      start = end + 1;
    }
    if (finished) return;
    // Checked before the append, so a program that never breaks its line cannot make pendingLine
    // grow past the limit.
    if (pendingLine.size() + (bytes.size() - start) > kShellLineLimit) return stopWith(tooLongText());
    pendingLine.append(bytes.substr(start));
  }

  void handLine(std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > kShellLineLimit) return stopWith(tooLongText());
    std::string line = validUtf8(raw);
    // The 1 is for the line break. With lineHandlerBounds a line that does not fit is left out
    // while a later, shorter one may still fit, so out can have gaps; onLine gets them all.
    if (result.out.size() + line.size() + 1 <= kShellOutLimit) {
      result.out.append(line);
      result.out.push_back('\n');
    } else if (!extras.lineHandlerBounds) {
      return stopWith(tooLongText());
    }
    if (onLine && !finished) runGuarded([&] { onLine(line); });
  }

  void takeError(std::string_view bytes) {
    if (errBytes.size() + bytes.size() > kShellErrLimit) return stopWith(tooLongText());
    errBytes.append(bytes);
  }

  // SIGTERM to the whole group now, SIGKILL to what is left after the grace time.
  void stopGroup(std::int64_t graceMs) {
    // A group of 0 must not reach kill, where it would mean the client's own process group. The
    // second test keeps one SIGTERM and one kill timer per run.
    if (group <= 0 || signalled) return;
    signalled = true;
    kill(-group, SIGTERM);
    std::weak_ptr<ShellChild> weak = self;
    const pid_t stopped = group;
    // This timer is apart from timeout, so finish does not cancel it. It holds the group's number
    // by value and the child weakly: SIGKILL is still sent when the ShellChild is gone.
    clock().startTimer(graceMs, [weak, stopped] {
      if (kill(-stopped, 0) == 0) kill(-stopped, SIGKILL);
      if (auto child = weak.lock()) {
        child->killTimeUp = true;
        child->removeFolderWhenGone();
      }
    });
  }

  void stopWith(const std::string& failure) {
    if (finished) return;
    if (!exited) stopGroup(kShellStopGraceMs);
    finish(failure);
  }

  std::weak_ptr<ShellChild> self;
};

namespace {

using ChildPtr = std::shared_ptr<ShellChild>;

void readNext(ChildPtr child, GInputStream* stream, bool isOut);

void chunkRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* holder = static_cast<std::pair<ChildPtr, bool>*>(data);
  // The holder belongs to this one read; the reference moves on to the next read or ends here with
  // the stream.
  ChildPtr child = std::move(holder->first);
  const bool isOut = holder->second;
  delete holder;
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  gsize size = 0;
  const char* raw = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
  // An empty read is the end of the stream; a failed read is treated the same, so the run can
  // still complete.
  if (error || size == 0) {
    if (error) g_error_free(error);
    if (bytes) g_bytes_unref(bytes);
    if (isOut) {
      // A last line without a line break is handed on before outEnded is set, so it reaches onLine
      // and the result before done.
      if (!child->pendingLine.empty() && !child->finished) {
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
  // A finished run's pipes are still drained, so the program never blocks on a full pipe before
  // its signal arrives, but nothing more is kept.
  if (!child->finished) {
    if (isOut) {
      child->takeOutput(std::string_view(raw, size));
    } else {
      child->takeError(std::string_view(raw, size));
    }
  }
  // The views passed above point into these bytes, so they are released only after use. The next
  // read starts after that: one read at a time per pipe keeps the output in order.
  g_bytes_unref(bytes);
  readNext(std::move(child), G_INPUT_STREAM(source), isOut);
}

void readNext(ChildPtr child, GInputStream* stream, bool isOut) {
  g_input_stream_read_bytes_async(stream, kReadChunk, kPipePriority, nullptr, chunkRead,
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
    // The shell's own convention: a program ended by SIGTERM (15) gives 143, by SIGKILL (9) 137.
    child->result.exitCode = 128 + g_subprocess_get_term_sig(process);
  }
  // The folder's deletion may be under way before done runs, so done must not count on files in
  // it.
  child->removeFolderWhenGone();
  child->finishWhenComplete();
}

// Writes the input whole, then closes the pipe; a program that reads none of it is no failure.
void writeInput(ChildPtr child, GOutputStream* input) {
  // Closed at once, so a program that reads its standard input sees the end instead of waiting.
  if (child->extras.input.empty()) {
    g_output_stream_close(input, nullptr, nullptr);
    return;
  }
  // The write reads straight from this string, so the callback's reference keeps the child alive
  // and the text is dropped only afterwards.
  const std::string& text = child->extras.input;
  g_output_stream_write_all_async(
      input, text.data(), text.size(), kPipePriority, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ChildPtr> held(static_cast<ChildPtr*>(data));
        g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, nullptr);
        g_output_stream_close(G_OUTPUT_STREAM(source), nullptr, nullptr);
        (*held)->extras.input = std::string();
      },
      new ChildPtr(std::move(child)));
}

// Whole seconds, the rest cut off: 90500 ms reads as 90.
std::string timeoutText(std::int64_t timeoutMs) {
  return core::translateText("Quá {inSeconds} giây chưa có kết quả",
                             {{"inSeconds", std::to_string(timeoutMs / 1000)}});
}

}  // namespace

std::string userHomeDir() {
  const char* home = g_getenv("HOME");
  // Only a missing HOME falls through; one that is set but empty stays empty.
  if (!home) home = g_getenv("USERPROFILE");
  std::string value = home ? home : "";
  // "/Users/me/Library/Containers/app/Data" becomes "/Users/me"; a value that begins with the part
  // is left whole, as nothing would remain.
  const std::size_t containers = value.find(kContainersPart);
  if (containers != std::string::npos && containers > 0) value.resize(containers);
  return value;
}

std::string loginShellPath() { return g_file_test("/bin/bash", G_FILE_TEST_EXISTS) ? "/bin/bash" : "/bin/sh"; }

std::vector<std::string> cliEnvironment() {
  gchar** environment = g_get_environ();
  // Changes only the copied list, not the client's own environment.
  environment = g_environ_setenv(environment, "HOME", userHomeDir().c_str(), TRUE);
  std::vector<std::string> entries;
  for (gchar** entry = environment; entry && *entry; ++entry) entries.emplace_back(*entry);
  g_strfreev(environment);
  return entries;
}

ShellRun runLoginShell(const std::vector<std::string>& shellArguments, std::int64_t timeoutMs,
                       const std::string& workingDirectory, ShellLineHandler onLine, ShellDone done,
                       ShellExtras extras) {
  ignoreBrokenPipes();
  const std::string shell = loginShellPath();
  std::vector<const gchar*> argv{shell.c_str(), "-lc"};
  // The pointers borrow the callers' strings, as envp does those of environment; neither may
  // change before the spawn returns.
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
  // The process id is taken before the fork, for the child to compare with its parent. The
  // launcher frees the struct when it is released.
  auto* setup = new ChildSetup{getpid()};
  g_subprocess_launcher_set_child_setup(launcher, setUpChild, setup,
                                        [](gpointer data) { delete static_cast<ChildSetup*>(data); });
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);
  if (!process) {
    std::string message = startFailureText(error);
    if (error) g_error_free(error);
    if (!extras.folder.empty()) removeRunFolderLater(extras.folder);
    // Here done runs before this function returns, so a caller cannot have the handle yet; the
    // empty one it then gets reports not running.
    done(ShellOutcome{{}, std::move(message)});
    return {};
  }

  auto child = std::make_shared<ShellChild>();
  child->process = process;
  child->onLine = std::move(onLine);
  child->done = std::move(done);
  child->extras = std::move(extras);
  // Weak, because a strong reference to itself would keep the child from ever being freed.
  child->self = child;
  // No identifier is given for a process that has already ended; group then stays 0 and no signal
  // is sent.
  if (const gchar* identifier = g_subprocess_get_identifier(process)) child->group = std::atoi(identifier);
  if (child->group > 0) noteLiveGroup(child->group, child->extras.folder);
  writeInput(child, g_subprocess_get_stdin_pipe(process));

  std::weak_ptr<ShellChild> weak = child;
  child->timeout = clock().startTimer(timeoutMs, [weak, timeoutMs] {
    ChildPtr running = weak.lock();
    if (!running || running->finished) return;
    // The timer has fired, so finish has nothing to cancel.
    running->timeout = 0;
    // Unlike stopWith, this does not ask whether the program exited: a leftover of the group that
    // holds a pipe open gets the signal too.
    running->stopGroup(kShellKillGraceMs);
    running->finish(timeoutText(timeoutMs));
  });
  readNext(child, g_subprocess_get_stdout_pipe(process), true);
  readNext(child, g_subprocess_get_stderr_pipe(process), false);
  // The two reads and this wait hold the strong references while the handle holds a weak one, so
  // dropping the handle does not end the run.
  g_subprocess_wait_async(process, nullptr, childExited, new ChildPtr(child));
  return ShellRun(child);
}

ShellRun runShellCommand(const std::string& program, const std::vector<std::string>& arguments,
                         std::int64_t timeoutMs, std::optional<std::string> workingDirectory, ShellLineHandler onLine,
                         ShellDone done, ShellExtras extras) {
  // exec: the program takes the shell's place, so it leads the group and dies with the client.
  std::vector<std::string> shellArguments{"exec \"$0\" \"$@\"", program};
  // For "tool" with "a b" and "$x", the shell gets $0 = tool, $1 = a b, $2 = $x. They are never
  // part of the command text, so they need no quoting and are not split or expanded.
  shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
  const std::string folder = workingDirectory ? *workingDirectory : userHomeDir();
  return runLoginShell(shellArguments, timeoutMs, folder, std::move(onLine), std::move(done), std::move(extras));
}

void ShellRun::stop() const { stopWith(core::translateText("Đã dừng")); }

void ShellRun::stopWith(const std::string& failure) const {
  if (auto child = child_.lock()) child->stopWith(failure);
}

bool ShellRun::running() const {
  auto child = child_.lock();
  // False as soon as the outcome is given, even if the process is still in its grace time.
  return child && !child->finished;
}

}  // namespace qv::ai
