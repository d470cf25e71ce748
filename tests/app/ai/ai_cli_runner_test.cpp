// The runner against stand-in programs in a temporary HOME: the login shell keeps every
// argument whole, lines arrive as they are printed, runs happen in a fresh folder that goes
// afterwards, failures become the texts users see, and a time-out ends the whole process group;
// a flood of output is stopped without holding back a shown window's frames; the client's exit
// and death end its runs (ai_run_exit_helper), and stale folders are swept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_cli_lookup.h"
#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "app/ai/platform/worker/ai_worker_run_folder.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/ai/ai_test_standins.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ai {
namespace {

using Args = std::vector<std::string>;
constexpr int kGuardSeconds = 30;

using test::processAlive;

// The process's peak resident memory in bytes, from /proc.
std::int64_t peakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives the value in kB after the six characters of the key: "VmHWM:  2048 kB"
    // becomes 2048 * 1024 = 2097152. It is a high-water mark that does not fall when memory is
    // freed, so callers compare two readings.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return 0;
}

// Whether any process's command line holds this text.
bool anyCommandLineHolds(const std::string& part) {
  // Entries of /proc that are no process have no cmdline; their stream fails to open and gives an
  // empty text. Arguments are separated by zero bytes, so the part searched for must lie within
  // one argument.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    if (raw.str().find(part) != std::string::npos) return true;
  }
  return false;
}

// The longest wait between the ticks of a 10 ms timeout while it runs.
class TickGaps {
 public:
  // The time starts at construction, so the wait for the first tick is measured too.
  TickGaps() : last_(g_get_monotonic_time()) {
    source_ = g_timeout_add(10, [](gpointer data) -> gboolean {
      auto* self = static_cast<TickGaps*>(data);
      const gint64 now = g_get_monotonic_time();
      // A tick that comes late because a callback held the loop shows up here as a long gap.
      self->longest_ = std::max(self->longest_, now - self->last_);
      self->last_ = now;
      return G_SOURCE_CONTINUE;
    }, this);
  }
  // The timeout holds a bare pointer to this object, so it has to be gone before the object is.
  ~TickGaps() { g_source_remove(source_); }
  // Monotonic time is in microseconds. A wait still running is not in the result, as the value
  // changes only on a tick.
  gint64 longestMs() const { return longest_ / 1000; }

 private:
  guint source_ = 0;
  gint64 last_;
  gint64 longest_ = 0;
};

// The longest wait between two frames of a shown window while it lives: the window draws a frame
// on every tick of its frame clock.
class FrameGaps {
 public:
  FrameGaps() {
    window_.set_default_size(200, 120);
    window_.show_all();
    // Waits for the first frame before the time starts, so that mapping the window is not taken
    // for a late frame.
    shown_ = qv::test::waitForFrame(window_);
    last_ = g_get_monotonic_time();
    tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(window_.gobj()), [](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
      auto* self = static_cast<FrameGaps*>(data);
      const gint64 now = g_get_monotonic_time();
      self->longest_ = std::max(self->longest_, now - self->last_);
      self->last_ = now;
      ++self->frames_;
      return G_SOURCE_CONTINUE;
    }, this, nullptr);
  }
  // Runs before the window member is destroyed, while the widget that holds the callback still
  // exists.
  ~FrameGaps() { gtk_widget_remove_tick_callback(GTK_WIDGET(window_.gobj()), tick_); }
  // The tick callback points at this object, and a copy would remove the same callback a second
  // time.
  FrameGaps(const FrameGaps&) = delete;
  FrameGaps& operator=(const FrameGaps&) = delete;
  bool shown() const { return shown_; }
  int frames() const { return frames_; }
  // Counts the wait for a frame still to come too.
  gint64 longestMs() const { return std::max(longest_, g_get_monotonic_time() - last_) / 1000; }

 private:
  Gtk::Window window_;
  bool shown_ = false;
  guint tick_ = 0;
  gint64 last_ = 0;
  gint64 longest_ = 0;
  int frames_ = 0;
};

// Each helper turns an asynchronous call into a plain one: it starts it, turns the loop until the
// callback has stored the outcome, and returns that. When the guard time passes, a placeholder
// failure comes back, so the test reports an error instead of reading an empty optional.
class CliRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qv::test::initGtk());
    CliUsageTracker::instance().resetForTest();
  }
  void TearDown() override { CliUsageTracker::instance().resetForTest(); }

  ShellOutcome runCommand(const std::string& program, const Args& args, std::optional<std::string> folder = {},
                          ShellLineHandler onLine = nullptr) {
    std::optional<ShellOutcome> outcome;
    runShellCommand(program, args, 10'000, std::move(folder), std::move(onLine),
                    [&](ShellOutcome done) { outcome = std::move(done); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return outcome.has_value(); }, nullptr, kGuardSeconds));
    return outcome.value_or(ShellOutcome{{}, "not answered"});
  }

  std::optional<std::string> find(const std::string& name) {
    // The outer optional says whether the callback came, the inner one whether a program was
    // found; one level could not tell "not answered" from "not found".
    std::optional<std::optional<std::string>> found;
    findCliBinary(name, [&](std::optional<std::string> path) { found = path; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return found.has_value(); }, nullptr, kGuardSeconds));
    return found.value_or(std::nullopt);
  }

  CliOutcome prompt(CliPrompt request) {
    std::optional<CliOutcome> outcome;
    runCliPrompt(std::move(request), [&](CliOutcome done) { outcome = std::move(done); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return outcome.has_value(); }, nullptr, kGuardSeconds));
    return outcome.value_or(CliOutcome{"", "not answered"});
  }

  // The sweep of stale run folders that a worker's start makes, to its end.
  void sweep() {
    bool done = false;
    removeStaleRunFoldersLater([&] { done = true; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kGuardSeconds));
  }

  // The pid a stand-in wrote to this file of its home (written whole, then renamed), once there.
  std::optional<int> writtenPid(const std::string& name) {
    if (!qv::test::pollUntil([&] { return std::filesystem::exists(home.path() / name); }, nullptr, kGuardSeconds)) {
      return std::nullopt;
    }
    return std::stoi(home.read(name).value_or("0"));
  }

  // No options, system text or chunk handler: a test sets just the part it is about.
  CliPrompt promptFor(const std::string& engine, const std::string& path) {
    CliPrompt request;
    request.engine = engine;
    request.path = path;
    request.prompt = "hi";
    request.label = "thử";
    return request;
  }

  test::StandInHome home;
  // Stands still until a test advances it, so a slow computer cannot trigger a time-out that
  // counts on this clock.
  ManualClock manual{1'700'000'000'000};
  ScopedClock scoped{manual};
};

TEST_F(CliRunnerTest, ArgumentsReachTheProgramWholeAndLinesArriveAsPrinted) {
  // The script checks three things at once: cat would hang on an open input, the second line ends
  // in a carriage return, and the exit code is not zero.
  const std::string program = home.writeProgram("echoer", R"(cat; printf 'one\ntwo\r\n'; echo 'to err' >&2; exit 3)");
  std::vector<std::string> lines;
  // Each of these would change if a shell read it again: the empty one would vanish, the second
  // would split, $HOME would expand and the semicolon would end the command.
  const Args args = {"", "two words", "\"quoted\"", "$HOME", "; rm -rf /", "-x"};
  const ShellOutcome outcome = runCommand(program, args, std::nullopt, [&](const std::string& line) {
    lines.push_back(line);
  });
  // An exit code of 3 is still an outcome that is ok: failure is kept for a program that could not
  // be run to its end, and judging the code is left to the caller.
  ASSERT_TRUE(outcome.ok()) << *outcome.failure;
  EXPECT_EQ(home.argumentsOf("echoer"), args);
  EXPECT_EQ(lines, (Args{"one", "two"})) << "standard input is closed, so cat ends at once";
  // The carriage return is taken off here as well, so "two\r\n" is kept as "two\n".
  EXPECT_EQ(outcome.result.out, "one\ntwo\n");
  EXPECT_EQ(outcome.result.err, "to err\n");
  EXPECT_EQ(outcome.result.exitCode, 3);
  EXPECT_EQ(home.folderOf("echoer"), home.path().string()) << "the home folder without a folder of its own";

  const std::string folder = home.path() / ".local";
  runCommand(program, {}, folder);
  EXPECT_EQ(home.folderOf("echoer"), folder);
}

TEST_F(CliRunnerTest, ProgramsAreFoundInTheUsualPlacesAndOnlyByPlainNames) {
  const std::string claude = home.writeProgram("claude", "exit 0");
  EXPECT_EQ(find("claude"), claude);
  EXPECT_EQ(find("quorvel-no-such-cli"), std::nullopt);
  // A real file stands at sub/claude, so its refusal comes from the slash in the name and not from
  // a missing file.
  std::filesystem::create_directories(home.path() / "sub");
  home.writeFile("sub/claude", "#!/bin/sh\n");
  for (const char* name : {"sub/claude", "claude code", "$(touch pwned)"}) {
    EXPECT_EQ(find(name), std::nullopt) << name;
  }
  // The third name would create this file if a shell expanded it in the home folder.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "pwned"));
}

TEST_F(CliRunnerTest, AStreamedClaudeRunInAFolderOfItsOwn) {
  const std::string output = test::streamInitLine("claude-opus-4") + "\n" + test::streamDeltaLine("Xin ") + "\n" +
                             test::streamDeltaLine("chào") + "\n" + test::streamResultLine("Xin chào!") + "\n";
  home.writeFile("stream.jsonl", output);
  // The stream comes from a file, so its quotes and braces need no escaping inside the script.
  const std::string claude = home.writeProgram("claude", "cat \"$HOME/stream.jsonl\"");
  std::vector<std::string> chunks;
  CliPrompt request = promptFor("claude", claude);
  request.onChunk = [&](const std::string& live) { chunks.push_back(live); };
  const CliOutcome outcome = prompt(request);
  ASSERT_TRUE(outcome.ok()) << *outcome.error;
  // The answer is the result line's text with its "!", not the joined deltas that the chunks
  // showed.
  EXPECT_EQ(outcome.answer, "Xin chào!");
  EXPECT_EQ(chunks, (Args{"Xin ", "Xin chào"}));
  const std::string folder = home.folderOf("claude");
  // rfind with position 0 looks at the beginning alone, which makes this a prefix check.
  EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("quorvel-ai-", 0), 0u) << folder;
  // The folder may go shortly after the answer has come, so this waits instead of checking once.
  EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr, kGuardSeconds))
      << "the folder is removed afterwards";
  const auto& runs = CliUsageTracker::instance().runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->status, "done");
  // The finished record holds the final answer in place of the live text that had grown in it.
  EXPECT_EQ(runs[0]->text, "Xin chào!");
  EXPECT_EQ(runs[0]->model, "claude-opus-4");
  EXPECT_EQ(runs[0]->outputTokens, 42);
  EXPECT_EQ(runs[0]->source, "thử");
  EXPECT_EQ(runs[0]->preview, "hi");
}

TEST_F(CliRunnerTest, CodexWorksInAnEmptyFolderOfItsOwnAndIsToldToReadNothing) {
  // The listing of the working folder is written to the home folder, so the script does not add to
  // what it lists.
  const std::string codex = home.writeProgram("codex", R"(ls -A > "$HOME/seen"; cat > "$HOME/codex.stdin"; echo Xong)");
  CliPrompt request = promptFor("codex", codex);
  request.system = "";
  const CliOutcome outcome = prompt(request);
  ASSERT_TRUE(outcome.ok()) << *outcome.error;
  EXPECT_EQ(outcome.answer, "Xong");
  const std::string folder = home.folderOf("codex");
  EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("quorvel-ai-", 0), 0u) << folder;
  // The file has to exist and be empty: a script that had not run would give no value and fail
  // here too.
  EXPECT_EQ(home.read("seen"), "") << "nothing of the user's in its working folder";
  EXPECT_EQ(home.read("codex.stdin").value_or("").rfind("Không chạy lệnh, không đọc file", 0), 0u)
      << "also without a system prompt";
  EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr, kGuardSeconds));
}

TEST_F(CliRunnerTest, AnOlderClaudeIsAskedOnceMoreInTheOlderForm) {
  // Rejects the newer form the way an older program does, on standard error with exit code 1, and
  // answers once the option is gone.
  const std::string claude = home.writeProgram("claude", R"(
for argument in "$@"; do
  if [ "$argument" = "--setting-sources" ]; then echo "error: unknown option '--setting-sources'" >&2; exit 1; fi
done
echo "  Chào bạn  ")");
  CliPrompt request = promptFor("claude", claude);
  // All three options are set, to show that the second attempt drops effort and fallback and keeps
  // the model.
  request.options = CliRunOptions{"opus", "high", "sonnet"};
  const CliOutcome outcome = prompt(request);
  ASSERT_TRUE(outcome.ok()) << *outcome.error;
  // Plain text is trimmed at both ends before it becomes the answer.
  EXPECT_EQ(outcome.answer, "Chào bạn");
  EXPECT_EQ(home.runsOf("claude"), 2);
  EXPECT_EQ(home.argumentsOf("claude"),
            (Args{"-p", "--tools", "", "--strict-mcp-config", "--no-session-persistence", "--model", "opus",
                  "--output-format", "text", "--system-prompt", defaultCliSystemPrompt()}));
  // The second attempt continues the record of the first, so the failed one does not show as a run
  // of its own.
  ASSERT_EQ(CliUsageTracker::instance().runs().size(), 1u) << "one run is recorded";
  EXPECT_EQ(CliUsageTracker::instance().runs()[0]->status, "done");
}

TEST_F(CliRunnerTest, FailuresBecomeTheTextsUsersSee) {
  struct Case {
    const char* name;
    std::string engine;
    std::string body;
    std::string expected;
  };
  // Known wording wins, whether it is on standard output or inside a stream that ended with code
  // 0. Else standard error is shown, then standard output: of the five lines ping, x, y, z and w
  // the first four are kept. With blank output the text names the engine and the exit code. The
  // last script refuses every form, so the retry fails too and its text is final.
  const std::vector<Case> cases = {
      {"codex with blank output", "codex", "echo '   '; echo ' ' >&2; exit 0", "Codex CLI không trả kết quả (mã 0)"},
      {"claude not signed in", "claude", "echo 'Please run /login'; exit 1",
       "Claude Code chưa đăng nhập trên máy này — mở Terminal chạy `claude` rồi thử lại."},
      {"an error inside the stream", "claude",
       R"(echo '{"type":"result","is_error":true,"result":"Claude AI usage limit reached"}'; exit 0)",
       "Claude Code đã chạm hạn mức của gói — chờ tới giờ đặt lại hoặc dùng AI khác."},
      {"a streamed run without an answer", "claude", "printf '{\"type\":\"ping\"}\\nx\\ny\\nz\\nw\\n'; exit 0",
       "{\"type\":\"ping\"}\nx\ny\nz"},
      {"standard error first", "codex", "echo out; printf 'e1\\ne2\\n' >&2; exit 2", "e1\ne2"},
      {"a second unknown option is final", "claude", "echo 'error: unknown option --tools' >&2; exit 1",
       "unknown option: error: unknown option --tools"},
  };
  for (const Case& c : cases) {
    // Empties the list, so that the count of one below belongs to this case alone.
    CliUsageTracker::instance().resetForTest();
    const std::string program = home.writeProgram(c.engine, c.body);
    const CliOutcome outcome = prompt(promptFor(c.engine, program));
    EXPECT_EQ(outcome.error, c.expected) << c.name;
    ASSERT_EQ(CliUsageTracker::instance().runs().size(), 1u) << c.name;
    EXPECT_EQ(CliUsageTracker::instance().runs()[0]->error, c.expected) << c.name;
  }
}

TEST_F(CliRunnerTest, AProgramThatCannotStartSaysWhyInWords) {
  const std::string program = home.writeProgram("echoer", "touch \"$HOME/ran\"");
  // The working folder does not exist, so the start fails before the program itself could run.
  const ShellOutcome outcome = runCommand(program, {}, (home.path() / "gone").string());
  EXPECT_EQ(outcome.failure, "Không khởi động được chương trình: không vào được thư mục làm việc");
  // The program must not be run in some other folder instead.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "ran"));
}

TEST_F(CliRunnerTest, ATimeOutEndsTheWholeProcessGroup) {
  struct Case {
    const char* name;
    std::string body;
    std::int64_t untilGone;  // clock time after the time-out until nothing is left
  };
  // Both scripts have a background child, so ending the shell alone would leave it behind. An
  // ignored signal stays ignored in programs started from there, so in the second case the sleep
  // survives SIGTERM as well.
  const std::vector<Case> cases = {
      {"SIGTERM ends it", "sleep 60 & echo $! > \"$HOME/child.pid\"; echo $$ > \"$HOME/self.pid\"; wait", 0},
      {"SIGKILL 5 s later when SIGTERM is ignored",
       "trap '' TERM; (trap '' TERM; sleep 60) & echo $! > \"$HOME/child.pid\"; echo $$ > \"$HOME/self.pid\"; wait",
       5'000},
  };
  for (const Case& c : cases) {
    // Files of the case before would pass the wait below and give pids of processes that are
    // already gone.
    std::filesystem::remove(home.path() / "self.pid");
    std::filesystem::remove(home.path() / "child.pid");
    const std::string claude = home.writeProgram("claude", c.body);
    CliPrompt request = promptFor("claude", claude);
    request.timeoutMs = 2'000;
    std::optional<CliOutcome> outcome;
    runCliPrompt(request, [&](CliOutcome done) { outcome = std::move(done); });
    // The shell creates each file before it writes it: a number is read once its line is whole.
    const auto written = [&](const char* name) {
      const std::optional<std::string> text = home.read(name);
      return text && !text->empty() && text->back() == '\n';
    };
    ASSERT_TRUE(qv::test::pollUntil([&] { return written("self.pid") && written("child.pid"); }, nullptr,
                                    kGuardSeconds));
    const int self = std::stoi(*home.read("self.pid"));
    const int child = std::stoi(*home.read("child.pid"));
    const std::string folder = home.folderOf("claude");
    // One millisecond short of the limit nothing may happen; the next millisecond makes it exactly
    // 2000 and the time-out falls due.
    manual.advance(1'999);
    qv::test::drainContext();
    EXPECT_FALSE(outcome) << c.name;
    manual.advance(1);
    ASSERT_TRUE(qv::test::pumpUntil([&] { return outcome.has_value(); }, nullptr, kGuardSeconds)) << c.name;
    EXPECT_EQ(outcome->error, "Quá 2 giây chưa có kết quả") << c.name;
    if (c.untilGone > 0) {
      // Real time, since the clock stands still: it gives SIGTERM the chance to act, so that being
      // alive afterwards means it was ignored.
      g_usleep(200'000);
      qv::test::drainContext();
      EXPECT_TRUE(processAlive(child)) << c.name << ": it ignores SIGTERM";
      EXPECT_TRUE(std::filesystem::exists(folder)) << c.name << ": kept while its group may still write";
      // Moves the clock over the five seconds after which the group gets SIGKILL, which cannot be
      // ignored.
      manual.advance(c.untilGone);
    }
    EXPECT_TRUE(qv::test::pollUntil([&] { return !processAlive(self) && !processAlive(child); }, nullptr,
                                    kGuardSeconds))
        << c.name << ": nothing of its group is left";
    EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr, kGuardSeconds))
        << c.name << ": then its folder goes";
  }
}

TEST_F(CliRunnerTest, ALongPromptReachesTheProgramWholeOnItsInputAndNeverItsCommandLine) {
  std::string request;
  for (int i = 0; request.size() < 300 * 1024; ++i) request += "dòng " + std::to_string(i) + " của yêu cầu\n";
  const std::string marker = "dòng 4242 của yêu cầu";
  home.writeFile("result.jsonl", test::streamResultLine("xong") + "\n");
  // "read" appears once the whole input has been taken, and the second of sleep keeps the program
  // alive while the command lines are searched.
  home.writeProgram("claude", R"(cat > "$HOME/claude.stdin"; touch "$HOME/read"; sleep 1; cat "$HOME/result.jsonl")");
  CliPrompt asked = promptFor("claude", (home.path() / ".local/bin/claude").string());
  asked.prompt = request;
  std::optional<CliOutcome> outcome;
  runCliPrompt(asked, [&](CliOutcome done) { outcome = std::move(done); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return std::filesystem::exists(home.path() / "read"); }, nullptr,
                                  kGuardSeconds));
  EXPECT_FALSE(anyCommandLineHolds(marker)) << "while it runs";
  ASSERT_TRUE(qv::test::pumpUntil([&] { return outcome.has_value(); }, nullptr, kGuardSeconds));
  EXPECT_TRUE(outcome->ok()) << outcome->error.value_or("");
  // Compared byte for byte: for claude nothing is put before the request, unlike for codex.
  EXPECT_EQ(home.read("claude.stdin"), request);
}

TEST_F(CliRunnerTest, AProgramThatReadsNoneOfALongPromptIsStillAnswered) {
  const std::string codex = home.writeProgram("codex", "echo Xong");
  CliPrompt request = promptFor("codex", codex);
  // More than a Linux pipe holds by default, 64 KiB, and the program ends without reading it.
  // Input left over must not turn a good answer into a failure.
  request.prompt = std::string(300 * 1024, 'x');
  const CliOutcome outcome = prompt(request);
  ASSERT_TRUE(outcome.ok()) << *outcome.error;
  EXPECT_EQ(outcome.answer, "Xong");
}

TEST_F(CliRunnerTest, AFloodOfOutputIsStoppedAsTooLongWithoutHoldingItOrTheLoop) {
  struct Case {
    const char* name;
    std::string engine;
    std::string body;
  };
  // The limit has to hold for short lines without end, for a line that does not end, for lines the
  // stream parser reads, for an answer that keeps growing, and for standard error. The second case
  // offers 200000000 bytes without a line break, so waiting for one would fill the memory.
  const std::vector<Case> cases = {
      {"endless lines", "codex", "echo $$ > \"$HOME/self.pid\"; yes"},
      {"one endless line", "codex", "echo $$ > \"$HOME/self.pid\"; head -c 200000000 /dev/zero | tr '\\0' x"},
      {"endless stream lines", "claude", "echo $$ > \"$HOME/self.pid\"; while :; do echo '{\"type\":\"ping\"}'; done"},
      {"an endless streamed answer", "claude",
       "echo $$ > \"$HOME/self.pid\"; yes '" + test::streamDeltaLine("từng chữ từng chữ") + "'"},
      {"endless errors", "codex", "echo $$ > \"$HOME/self.pid\"; yes >&2"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(home.path() / "self.pid");
    // The peak so far is taken first, as earlier cases and tests have already raised it.
    const std::int64_t before = peakMemory();
    const std::string program = home.writeProgram(c.engine, c.body);
    FrameGaps frames;
    // Without a first frame the gaps measured below would say nothing about drawing.
    ASSERT_TRUE(frames.shown()) << c.name;
    TickGaps gaps;
    // The clock is not advanced while this runs, so the stop comes from the amount of output and
    // not from the time-out.
    const CliOutcome outcome = prompt(promptFor(c.engine, program));
    EXPECT_EQ(outcome.error, "Kết quả quá dài") << c.name;
    EXPECT_LT(gaps.longestMs(), 100) << c.name << ": the loop kept turning";
    EXPECT_LT(frames.longestMs(), 100) << c.name << ": a frame of the window came late, after " << frames.frames();
    // 64 MiB is far below the 200 MB of the endless line, so output kept whole would fail here.
    EXPECT_LT(peakMemory() - before, 64 * 1024 * 1024) << c.name;
    const int self = std::stoi(home.read("self.pid").value_or("0"));
    // Passes the grace period, after which a program that outlived the first signal is killed.
    manual.advance(kShellStopGraceMs);
    EXPECT_TRUE(qv::test::pollUntil([&] { return !processAlive(self); }, nullptr, kGuardSeconds)) << c.name;
    const std::string folder = home.folderOf(c.engine);
    EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr, kGuardSeconds))
        << c.name;
  }
}

TEST_F(CliRunnerTest, ACancelledRunEndsItsGroupThenLosesItsFolder) {
  struct Case {
    const char* name;
    std::string body;
    std::int64_t untilGone;
  };
  // The second script ignores SIGTERM and starts a new sleep each time one ends, so it lasts until
  // SIGKILL.
  const std::vector<Case> cases = {
      {"SIGTERM ends it", "echo $$ > \"$HOME/self.pid\"; sleep 60", 0},
      {"SIGKILL 3 s later", "trap '' TERM; echo $$ > \"$HOME/self.pid\"; while :; do sleep 1; done", kShellStopGraceMs},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(home.path() / "self.pid");
    const std::string claude = home.writeProgram("claude", c.body);
    std::optional<CliOutcome> outcome;
    // The handle is kept here because the run is to be cancelled from outside while the program
    // works.
    const CliRunHandle handle = runCliPrompt(promptFor("claude", claude), [&](CliOutcome done) { outcome = std::move(done); });
    const auto written = [&] {
      // A pid counts once its line break is there, since the shell creates the file before it
      // writes to it.
      const std::optional<std::string> text = home.read("self.pid");
      return text && !text->empty() && text->back() == '\n';
    };
    // Cancelling before the script has set its trap would let SIGTERM end the second case as well.
    ASSERT_TRUE(qv::test::pollUntil(written, nullptr, kGuardSeconds)) << c.name;
    const int self = std::stoi(*home.read("self.pid"));
    const std::string folder = home.folderOf("claude");
    handle->cancel();
    ASSERT_TRUE(qv::test::pumpUntil([&] { return outcome.has_value(); }, nullptr, kGuardSeconds)) << c.name;
    EXPECT_EQ(outcome->error, "Đã dừng") << c.name;
    if (c.untilGone > 0) {
      g_usleep(200'000);
      qv::test::drainContext();
      EXPECT_TRUE(processAlive(self)) << c.name << ": it ignores SIGTERM";
      EXPECT_TRUE(std::filesystem::exists(folder)) << c.name << ": kept while its process may still write";
      // Until now neither the process nor its folder was touched; the grace period brings first
      // the kill and then the removal.
      manual.advance(c.untilGone);
    }
    EXPECT_TRUE(qv::test::pollUntil([&] { return !processAlive(self); }, nullptr, kGuardSeconds)) << c.name;
    EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr, kGuardSeconds))
        << c.name;
    EXPECT_EQ(home.runsOf("claude"), 1) << c.name << ": no second attempt after a stop";
    std::filesystem::remove(home.path() / "claude.runs");
  }
}

TEST_F(CliRunnerTest, OnlyAProgramFileTheShellFindsIsRun) {
  // A function of the profile answers command -v with its own name: never run, the usual places
  // are looked at instead.
  std::ofstream(home.path() / ".bash_profile") << "claude() { touch \"$HOME/ran\"; }\ncodex() { :; }\n";
  const std::string claude = home.writeProgram("claude", "exit 0");
  EXPECT_EQ(find("claude"), claude);
  // The profile defines codex as a function too, but no file of that name stands in the usual
  // places, so nothing is found.
  EXPECT_EQ(find("codex"), std::nullopt);
  // The function would have left this file if the lookup had called it.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "ran"));
  // A profile that prints: what it prints first is no program file, and the usual places still are.
  std::ofstream(home.path() / ".bash_profile") << "echo 'Chào buổi sáng'\n";
  // The greeting comes before the shell's own answer and must not be taken for a path.
  EXPECT_EQ(find("claude"), claude);
}

// Sets a folder's time back two days, as a folder left by a client long gone.
void ageByTwoDays(const std::filesystem::path& folder) {
  std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
}

// A sleeping process that works in folder, ended and reaped when the value goes.
class WorkerIn {
 public:
  explicit WorkerIn(const std::filesystem::path& folder) : folder_(folder) {
    const gchar* argv[] = {"sleep", "60", nullptr};
    // The child is left unreaped on purpose, so that the destructor can wait for it. If the spawn
    // fails the pid stays 0 and started returns false.
    g_spawn_async(folder.c_str(), const_cast<gchar**>(argv), nullptr,
                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &pid_, nullptr);
  }
  ~WorkerIn() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Without this wait the killed process would stay as a zombie with its entry in /proc.
    waitpid(pid_, nullptr, 0);
  }
  WorkerIn(const WorkerIn&) = delete;
  WorkerIn& operator=(const WorkerIn&) = delete;
  // The child enters its folder only after the spawn has returned: started once the system says
  // it works there.
  bool started() const {
    if (pid_ <= 0) return false;
    const std::filesystem::path cwd = std::filesystem::path("/proc") / std::to_string(pid_) / "cwd";
    return qv::test::pumpUntil(
        [&] {
          // The link may not be readable yet while the child starts; the error code turns that
          // into another try instead of an exception.
          std::error_code error;
          const std::filesystem::path at = std::filesystem::read_symlink(cwd, error);
          // Compares the folders themselves, not their spelling, so a path through a link or with
          // "/." at its end still matches.
          return !error && std::filesystem::equivalent(at, folder_, error);
        },
        nullptr, kGuardSeconds);
  }

 private:
  std::filesystem::path folder_;
  GPid pid_ = 0;
};

TEST_F(CliRunnerTest, TheClientsEndEndsItsRunsAndTheirFoldersGoThenOrAtTheNextStart) {
  // A stand-in with a child of its own in its process group, and one that is a single process.
  const std::string withChild = R"(sleep 60 & echo $! > "$HOME/child.part"
mv "$HOME/child.part" "$HOME/child.pid"
echo $$ > "$HOME/self.part"; mv "$HOME/self.part" "$HOME/self.pid"
wait)";
  // exec replaces the shell and keeps its pid, so the number written is that of the sleep itself
  // and the group has no other member.
  const std::string alone = R"(echo $$ > "$HOME/self.part"; mv "$HOME/self.part" "$HOME/self.pid"; exec sleep 60)";
  struct Case {
    const char* name;
    const char* mode;
    bool killed;
    std::string body;
  };
  // Killed, the client can end only the program it started (the kernel's parent-death signal);
  // what that program started in turn is ended by the next start, with the folder.
  const std::vector<Case> cases = {
      {"the client returns from main", "exit", false, withChild},
      {"the client is killed", "wait", true, withChild},
      {"the client of a single process is killed", "wait", true, alone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"self.pid", "child.pid"}) std::filesystem::remove(home.path() / name);
    const std::string claude = home.writeProgram("claude", c.body);
    // The helper is a client of its own that runs this program, so it can end or be killed without
    // ending the test.
    const gchar* argv[] = {QV_AI_RUN_EXIT_HELPER, c.mode, claude.c_str(), nullptr};
    GPid client = 0;
    // Left unreaped, because the exit status is read with waitpid below.
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &client, nullptr));
    // The child's pid goes in first and the program's own last; the check of the program alone
    // relies on that order.
    std::vector<int> started;
    if (c.body == withChild) started.push_back(writtenPid("child.pid").value_or(0));
    started.push_back(writtenPid("self.pid").value_or(0));
    // 0 stands for a pid that did not come; the test stops, since it is no process to watch.
    ASSERT_EQ(std::count(started.begin(), started.end(), 0), 0);
    const std::string folder = home.folderOf("claude");
    ASSERT_EQ(std::filesystem::path(folder).filename().string().rfind("quorvel-ai-", 0), 0u) << folder;
    // SIGKILL cannot be caught, so the client gets no chance to stop its run or remove the folder.
    if (c.killed) kill(client, SIGKILL);
    int status = 0;
    // Asks without blocking, so a client that hangs makes the test fail after the guard time
    // rather than hang as well.
    ASSERT_TRUE(qv::test::pollUntil([&] { return waitpid(client, &status, WNOHANG) == client; }, nullptr,
                                    kGuardSeconds));
    const auto endedAt = std::chrono::steady_clock::now();
    if (!c.killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_FALSE(std::filesystem::exists(folder)) << "removed before the client ends";
    }
    const auto allGone = [&] { return std::none_of(started.begin(), started.end(), processAlive); };
    const int program = started.back();
    // Checked before the sweep, so here the program ended through the client's end and not through
    // the next start.
    EXPECT_TRUE(qv::test::pollUntil([&] { return !processAlive(program); }, nullptr, 5)) << "the program itself";
    if (c.killed) {
      ASSERT_TRUE(std::filesystem::exists(folder)) << "nobody was left to remove it";
      // The folder is only seconds old and goes all the same, as its client is dead. A fresh
      // folder made by the running test itself stays in the test below.
      sweep();
      EXPECT_FALSE(std::filesystem::exists(folder)) << "the next start sweeps it";
    }
    // In the killed case the program's child may still live until the sweep, so the whole list is
    // checked after it.
    EXPECT_TRUE(qv::test::pollUntil(allGone, nullptr, 5));
    // The sleeps last 60 seconds, so being gone within five means that they were ended.
    EXPECT_LT(std::chrono::steady_clock::now() - endedAt, std::chrono::seconds(5));
  }
}

TEST_F(CliRunnerTest, TheSweepTakesOnlyOldRunFoldersNoLiveProcessWorksIn) {
  struct Case {
    const char* name;
    std::string prefix;
    bool old;
    const char* workedIn;  // where a live process works, relative to the folder; none when null
    bool gone;
  };
  // Each case that stays differs from the first in one respect: a process at work in the folder or
  // below it, its age, or its prefix.
  const std::vector<Case> cases = {
      {"an old run folder nobody uses", "quorvel-ai-", true, nullptr, true},
      {"an old usage folder nobody uses", "quorvel-usage-", true, nullptr, true},
      {"an old run folder a live process works in", "quorvel-ai-", true, ".", false},
      {"an old run folder a live process works below", "quorvel-ai-", true, "deeper", false},
      {"a fresh run folder", "quorvel-ai-", false, nullptr, false},
      {"an old folder of another name", "quorvel-other-", true, nullptr, false},
  };
  std::vector<std::filesystem::path> folders;
  std::vector<std::unique_ptr<WorkerIn>> workers;
  for (const Case& c : cases) {
    std::string error;
    const std::optional<std::string> made = makeRunFolder(c.prefix, error);
    ASSERT_TRUE(made) << error;
    const std::filesystem::path folder(*made);
    // A file inside makes the removal deal with a folder that is not empty.
    std::ofstream(folder / "left.txt") << "x";
    if (c.workedIn) {
      std::filesystem::create_directories(folder / c.workedIn);
      workers.push_back(std::make_unique<WorkerIn>(folder / c.workedIn));
      // A worker that had not entered its folder yet would leave it looking unused.
      ASSERT_TRUE(workers.back()->started()) << c.name;
    }
    // Comes last, because creating a file or folder inside sets the modification time to now
    // again.
    if (c.old) ageByTwoDays(folder);
    folders.push_back(folder);
  }
  sweep();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(!std::filesystem::exists(folders[i]), cases[i].gone) << cases[i].name;
  }
  // The workers end first, so that no process is still in a folder when it is removed.
  workers.clear();
  for (const auto& folder : folders) std::filesystem::remove_all(folder);
}

TEST_F(CliRunnerTest, UsageIsAskedOfClaudeOnceForEveryoneWaiting) {
  home.writeFile("usage.json", R"({"type":"result","result":"Current session: 12% used · resets 5pm\nYou are on a subscription"})");
  // A line of other text comes before the JSON, which has to be found behind it.
  home.writeProgram("claude", R"(echo "starting"; cat "$HOME/usage.json")");
  CliUsageTracker& tracker = CliUsageTracker::instance();
  int answered = 0;
  tracker.refreshUsage(0, [&] { ++answered; });
  // Asked before the loop has turned, so the first query is still running and this call joins it.
  // An age of 0 accepts no earlier snapshot.
  tracker.refreshUsage(0, [&] { ++answered; });
  EXPECT_TRUE(qv::test::pumpUntil([&] { return answered == 2; }, nullptr, kGuardSeconds));
  EXPECT_EQ(home.runsOf("claude"), 1) << "one load for both";
  EXPECT_EQ(home.argumentsOf("claude"), (Args{"-p", "/usage", "--output-format", "json", "--no-session-persistence"}));
  const std::string folder = home.folderOf("claude");
  EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("quorvel-usage-", 0), 0u) << folder;
  EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr, kGuardSeconds));
  ASSERT_TRUE(tracker.usage());
  EXPECT_EQ(tracker.usage()->windows.at(0).percent, 12);
  EXPECT_EQ(tracker.usage()->plan, "Đang dùng gói thuê bao Claude");
  EXPECT_FALSE(tracker.refreshing());

  // Accepts a snapshot up to 15 minutes old, 900000 ms. The clock has not moved since the load, so
  // the age is 0 and the callback runs inside the call, before any turn of the loop.
  tracker.refreshUsage(15 * 60'000, [&] { ++answered; });
  EXPECT_EQ(answered, 3) << "fresh enough: answered at once";
  EXPECT_EQ(home.runsOf("claude"), 1);

  struct Case {
    const char* name;
    std::string body;
    std::optional<std::string> error;
  };
  // Standard error is shown when there is some, else the exit code. Output without a usage window
  // gives its first line, and an empty map gives a fixed text.
  const std::vector<Case> cases = {
      {"a failing query", "echo 'boom' >&2; exit 1", "boom"},
      {"a failing query without words", "exit 4", "claude /usage lỗi (4)"},
      {"text without any window", "printf 'Usage is unavailable\\nright now\\n'", "Usage is unavailable"},
      {"blank text", "echo '{}'", "Không đọc được hạn mức"},
  };
  for (const Case& c : cases) {
    home.writeProgram("claude", c.body);
    bool done = false;
    tracker.refreshUsage(0, [&] { done = true; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kGuardSeconds)) << c.name;
    EXPECT_EQ(tracker.usageError(), c.error) << c.name;
    ASSERT_TRUE(tracker.usage()) << c.name << ": the earlier snapshot stays";
    // A failed query replaces the error text but leaves the last good numbers in place.
    EXPECT_EQ(tracker.usage()->windows.at(0).percent, 12);
  }
  // Without the program there is nothing to ask: the error of the last case is cleared and the
  // earlier snapshot stays.
  std::filesystem::remove(home.path() / ".local/bin/claude");
  bool done = false;
  tracker.refreshUsage(0, [&] { done = true; });
  EXPECT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kGuardSeconds));
  EXPECT_EQ(tracker.usageError(), std::nullopt) << "no claude on this machine";
  EXPECT_TRUE(tracker.usage());
}

}  // namespace
}  // namespace qv::ai
