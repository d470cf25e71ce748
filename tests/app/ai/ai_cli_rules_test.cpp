// The runner's rules that need no program: arguments, failure wordings, the candidate places,
// the home folder and the reading of claude's stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/ai/ai_test_standins.h"

namespace qv::ai {
namespace {

using Args = std::vector<std::string>;

// Calls the runner's building blocks directly and compares their return values, so a wrong rule
// shows here without a process being started. Argument and wording rules are tables of input and
// expected text. The home folder rules change the real environment and put it back through a
// scoped object. The stream tests feed single lines to the parser, which writes both to the state
// passed in and to the run record in the shared usage tracker; that tracker is reset around each
// of them, and a manual clock fixes the times it stores.
TEST(CliArgsTest, EachEngineGetsItsFixedOptionsAndReadsTheRequestOnItsInput) {
  const CliRunOptions none;
  // The fields are model, effort and fallback model in this order, as the expected arguments show;
  // they are emitted in a different order.
  const CliRunOptions all{"opus", "high", "sonnet"};
  // Codex gets this sentence in front of the request on its input, with or without a system
  // prompt, since its arguments carry no system text.
  const std::string textOnly = "Không chạy lệnh, không đọc file. Chỉ trả lời bằng văn bản.\n\n";
  struct Case {
    const char* name;
    std::string engine;
    std::string system;
    bool older;
    CliRunOptions options;
    bool stream;
    Args expected;
    std::string input;
  };
  // A system prompt of blanks counts as none and claude then gets the default one; " Be short. "
  // is trimmed. The older form drops the setting sources, the fallback model and the effort and
  // asks for plain text even when they were given.
  const std::vector<Case> cases = {
      {"claude, newer and streamed, default system prompt", "claude", "  ", false, none, true,
       {"-p", "--tools", "", "--strict-mcp-config", "--no-session-persistence", "--setting-sources", "project",
        "--output-format", "stream-json", "--verbose", "--include-partial-messages", "--system-prompt",
        defaultCliSystemPrompt()},
       "--hi"},
      {"claude, newer with every option", "claude", " Be short. ", false, all, true,
       {"-p", "--tools", "", "--strict-mcp-config", "--no-session-persistence", "--setting-sources", "project",
        "--model", "opus", "--fallback-model", "sonnet", "--effort", "high", "--output-format", "stream-json",
        "--verbose", "--include-partial-messages", "--system-prompt", "Be short."},
       "--hi"},
      {"claude, older: only the model is kept, plain text", "claude", "", true, all, false,
       {"-p", "--tools", "", "--strict-mcp-config", "--no-session-persistence", "--model", "opus", "--output-format",
        "text", "--system-prompt", defaultCliSystemPrompt()},
       "--hi"},
      {"codex without a system prompt still runs nothing and reads nothing", "codex", " ", false, all, false,
       {"exec", "--skip-git-repo-check", "--sandbox", "read-only", "--model", "opus"}, textOnly + "--hi"},
      {"codex with a system prompt", "codex", " Be short. ", false, none, false,
       {"exec", "--skip-git-repo-check", "--sandbox", "read-only"}, "Be short.\n\n" + textOnly + "--hi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buildCliArgs(c.engine, c.system, c.older, c.options, c.stream), c.expected) << c.name;
    // The request starts with dashes on purpose: as an argument it would read as an option, so it
    // appears in the input and in none of the expected argument lists.
    EXPECT_EQ(cliPromptInput(c.engine, "--hi", c.system), c.input) << c.name;
  }
}

TEST(CliArgsTest, KnownFailureWordingsBecomeTextsForTheUser) {
  struct Case {
    std::string engine;
    std::string text;
    std::optional<std::string> expected;
  };
  // Matching ignores case, as "Unknown option" and "Invalid API key" show. The first text keeps
  // the original words behind a fixed prefix, the blocked start keeps them too, and wording that
  // matches nothing gives no value, which leaves the choice of text to the caller.
  const std::vector<Case> cases = {
      {"claude", "error: Unknown option '--setting-sources'", "unknown option: error: Unknown option '--setting-sources'"},
      {"claude", "Please run /login",
       "Claude Code chưa đăng nhập trên máy này — mở Terminal chạy `claude` rồi thử lại."},
      {"codex", "401 Unauthorized",
       "Codex CLI chưa đăng nhập trên máy này — mở Terminal chạy `codex login` rồi thử lại."},
      {"claude", "Invalid API key", "Claude Code chưa đăng nhập trên máy này — mở Terminal chạy `claude` rồi thử lại."},
      {"claude", "Claude AI usage limit reached|1700000000",
       "Claude Code đã chạm hạn mức của gói — chờ tới giờ đặt lại hoặc dùng AI khác."},
      {"codex", "Rate limit exceeded", "Codex CLI đã chạm hạn mức của gói — chờ tới giờ đặt lại hoặc dùng AI khác."},
      {"codex", "bwrap: Operation not permitted", "Hệ điều hành chặn chạy Codex CLI: bwrap: Operation not permitted"},
      {"claude", "segmentation fault", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyCliError(c.engine, c.text), c.expected) << c.text;
}

TEST(CliArgsTest, DisplayNamesAndPlainProgramNames) {
  EXPECT_EQ(cliEngineDisplayName("claude"), "Claude Code");
  EXPECT_EQ(cliEngineDisplayName("codex"), "Codex CLI");
  EXPECT_EQ(cliEngineDisplayName("gemini"), "gemini");
  for (const char* name : {"claude", "codex", "my-cli_2.1"}) EXPECT_TRUE(isPlainProgramName(name)) << name;
  // Letters, digits, dash, underscore and dot pass above; an empty name, a slash, a space or a
  // shell character is refused here.
  for (const char* name : {"", "bin/claude", "claude code", "$(rm)", "a;b"}) EXPECT_FALSE(isPlainProgramName(name)) << name;
  for (const char* name : {"claude", "codex"}) EXPECT_TRUE(isKnownCliEngine(name)) << name;
  // A known engine is an exact match, so a capital, a trailing space or a path in front is enough
  // to refuse it.
  for (const char* name : {"gemini", "Claude", "claude ", "./claude", "eval"}) EXPECT_FALSE(isKnownCliEngine(name)) << name;
}

// HOME and USERPROFILE for one case, given back after it.
class HomeVariables {
 public:
  // Both old values are saved before either variable is changed. The binding is by reference,
  // otherwise the values would go to copies and be lost.
  HomeVariables(const char* home, const char* profile) {
    for (auto& [name, saved] : saved_) {
      const char* value = g_getenv(name);
      if (value) saved = value;
    }
    set("HOME", home);
    set("USERPROFILE", profile);
  }
  // A variable that was unset before is unset again rather than left as an empty text.
  ~HomeVariables() {
    for (auto& [name, saved] : saved_) set(name, saved ? saved->c_str() : nullptr);
  }

 private:
  // Null means unset, which the home folder rule treats as a reason to look at the next variable.
  static void set(const char* name, const char* value) {
    if (value) {
      g_setenv(name, value, TRUE);
    } else {
      g_unsetenv(name);
    }
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_{{"HOME", std::nullopt},
                                                                          {"USERPROFILE", std::nullopt}};
};

TEST(CliArgsTest, TheHomeFolderAndTheEightCandidatePlaces) {
  struct Case {
    const char* home;
    const char* profile;
    std::string expected;
  };
  // HOME wins over USERPROFILE, and with neither the result is empty. A sandbox path is cut where
  // "/Library/Containers/" begins, giving "/Users/lan"; a match at position 0 would leave nothing,
  // so that path stays whole.
  const std::vector<Case> cases = {
      {"/home/lan", "C:/Users/lan", "/home/lan"},
      {nullptr, "/profiles/lan", "/profiles/lan"},
      {nullptr, nullptr, ""},
      {"/Users/lan/Library/Containers/app/Data", nullptr, "/Users/lan"},
      {"/Library/Containers/app", nullptr, "/Library/Containers/app"},  // only after the first character
  };
  for (const Case& c : cases) {
    // Made inside the loop, so each case starts from the real environment and not from the one
    // before.
    HomeVariables variables(c.home, c.profile);
    EXPECT_EQ(userHomeDir(), c.expected) << (c.home ? c.home : "(unset)");
  }
  HomeVariables unset(nullptr, nullptr);
  // With an empty home the entries below it begin at the root, which makes the whole list
  // comparable on any computer. The order is part of the expectation.
  EXPECT_EQ(cliCandidatePaths("claude"),
            (Args{"/.local/bin/claude", "/.claude/local/claude", "/opt/homebrew/bin/claude", "/usr/local/bin/claude",
                  "/.npm-global/bin/claude", "/.bun/bin/claude", "/.volta/bin/claude", "/usr/bin/claude"}));
  bool homeSet = false;
  // Looks for the exact entry, so a HOME with any other value would not pass.
  for (const std::string& entry : cliEnvironment()) homeSet = homeSet || entry == "HOME=";
  EXPECT_TRUE(homeSet) << "HOME is set to the home folder, even when empty";
}

// The tracker is one instance for the whole process, so it is emptied on both sides of a test to
// keep runs and limits from leaking into others.
class StreamLineTest : public ::testing::Test {
 protected:
  void SetUp() override { CliUsageTracker::instance().resetForTest(); }
  void TearDown() override { CliUsageTracker::instance().resetForTest(); }

  ManualClock manual{1'700'000'000'000};
  // Declared after the clock it refers to, so it is destroyed first.
  ScopedClock scoped{manual};
};

TEST_F(StreamLineTest, DeltasGrowOneLiveTextAndTheResultCarriesTheTokens) {
  CliUsageTracker& tracker = CliUsageTracker::instance();
  // The run record is registered first because the parser writes the model, the text and the
  // tokens into it.
  CliStreamState state{"claude", tracker.beginRun("claude", "hỏi", "thử"), nullptr, {}, {}, {}};
  std::vector<std::string> chunks;
  state.onChunk = [&](const std::string& live) { chunks.push_back(live); };
  // Broken text, a JSON list and an event without text stand between the useful lines: the parser
  // must pass over them without a chunk, an error or a break in the growing text.
  for (const std::string& line : {test::streamInitLine("claude-opus-4"), std::string("not json"), std::string("[1]"),
                                  std::string("{broken"), test::streamDeltaLine("Xin "),
                                  std::string(R"({"type":"stream_event","event":{"type":"content_block_start"}})"),
                                  test::streamDeltaLine("chào"), test::streamResultLine("Xin chào!")}) {
    parseCliStreamLine(line, state);
  }
  EXPECT_EQ(chunks, (Args{"Xin ", "Xin chào"})) << "the whole text so far each time";
  EXPECT_EQ(state.run->model, "claude-opus-4");
  // The parser leaves the joined deltas in the record, while the final answer with its "!" is kept
  // apart in finalResult.
  EXPECT_EQ(state.run->text, "Xin chào");
  EXPECT_EQ(state.finalResult, "Xin chào!");
  EXPECT_FALSE(state.streamError);
  EXPECT_EQ(state.run->inputTokens, 15);
  EXPECT_EQ(state.run->cacheReadTokens, 100);
  EXPECT_EQ(state.run->outputTokens, 42);
  EXPECT_EQ(state.run->costUsd, 0.0125);
}

TEST_F(StreamLineTest, AnErrorResultAndARateLimitEvent) {
  struct Case {
    std::string line;
    std::string expected;
  };
  // The text comes from the result field, else from the subtype, else it is the fixed word; the
  // first case has both fields and the result wins.
  const std::vector<Case> cases = {
      {R"({"type":"result","is_error":true,"result":"Prompt is too long","subtype":"error"})", "Prompt is too long"},
      {R"({"type":"result","is_error":true,"subtype":"error_max_turns"})", "error_max_turns"},
      {R"({"type":"result","is_error":true})", "Lỗi"},
  };
  CliUsageTracker& tracker = CliUsageTracker::instance();
  for (const Case& c : cases) {
    CliStreamState state{"claude", tracker.beginRun("claude", "x", "y"), nullptr, {}, {}, {}};
    parseCliStreamLine(c.line, state);
    EXPECT_EQ(state.streamError, c.expected) << c.line;
    // An error result must not also count as an answer.
    EXPECT_FALSE(state.finalResult);
  }
  CliStreamState state{"claude", tracker.beginRun("claude", "x", "y"), nullptr, {}, {}, {}};
  parseCliStreamLine(R"({"type":"rate_limit_event","rate_limit_info":{"status":"allowed_warning","utilization":0.9}})",
                     state);
  const Json stored = tracker.rateLimits().at("claude");
  EXPECT_EQ(stored.value("status", ""), "allowed_warning");
  // The time of arrival is added to the stored event from the clock, here the fixture's start
  // time.
  EXPECT_EQ(stored.value("_at", std::int64_t{0}), 1'700'000'000'000);
}

}  // namespace
}  // namespace qv::ai
