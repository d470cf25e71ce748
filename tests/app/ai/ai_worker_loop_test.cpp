// The worker's job loop against the scripted server, on the manual clock: announcing a machine
// that is switched off, a job answered by a stand-in claude, a job's program ended by the
// worker's stop and by a sign-out, the back-off of failed polls, a server without the feature
// and the pause guard.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_settings.h"
#include "tests/app/ai/ai_worker_test_support.h"

namespace qv::ai {
namespace {

using shell::test::writeSetting;
using test::AiWorkerTestBase;
using test::processAlive;

class AiWorkerLoopTest : public AiWorkerTestBase {
 protected:
  // The base class resets the usage tracker before an account exists. A failed ASSERT here keeps
  // the test body from running, so the tests can use fixture->scope without checking it.
  void SetUp() override {
    AiWorkerTestBase::SetUp();
    ASSERT_TRUE(fixture->openSession());
  }

  // A stand-in claude that streams "Xin chào" and answers '/usage' with the given text.
  void writeClaude(const std::string& usage = "Current session: 10% used") {
    home.writeFile("usage.txt", usage + "\n");
    home.writeFile("stream.jsonl", test::streamInitLine("claude-opus-4") + "\n" + test::streamDeltaLine("Xin ") + "\n" +
                                       test::streamDeltaLine("chào") + "\n" + test::streamResultLine("Xin chào") + "\n");
    // A job's arguments begin with -p --tools, so there $2 is --tools and the script goes on to
    // save its input and print the stream. A call with /usage as second argument leaves before it
    // reads any input, so it does not overwrite the prompt saved in claude.stdin.
    home.writeProgram("claude", R"(if [ "$2" = "/usage" ]; then cat "$HOME/usage.txt"; exit 0; fi
cat > "$HOME/claude.stdin"
cat "$HOME/stream.jsonl")");
  }

  // Answers the polls in turn with these data maps, then as the fixture does.
  void scriptPolls(const std::vector<Json>& answers) {
    // Each rule serves one poll, so two maps answer polls one and two, and the third gets the
    // fixture's own answer. That answer holds a job, so a test that wants an idle worker
    // afterwards has to add an answer without one.
    Json rules = Json::array();
    for (const Json& data : answers) {
      rules.push_back({{"path", "/api/v1/app/api-ai"},
                       {"action", "agent_poll"},
                       {"times", 1},
                       {"status", 200},
                       {"body", {{"status", "success"}, {"message", ""}, {"data", data}}}});
    }
    fixture->server.script(rules);
  }
};

TEST_F(AiWorkerLoopTest, ASwitchedOffMachineAnnouncesItselfOnceThenStaysSilent) {
  // The agent setting is not written here, so the worker starts switched off.
  watchWorker();
  advance(1'999);
  EXPECT_EQ(aiCallCount(), 0u) << "the first tick comes 2 s after the worker is made";
  advance(1);
  waitForCalls("agent_report", 1);
  const std::vector<Json> polls = callsOf("agent_poll");
  ASSERT_EQ(polls.size(), 1u);
  // The fallback is the opposite of what is expected, so a missing key fails the check just as a
  // wrong value does. The report checks below do the same.
  EXPECT_EQ(polls[0].value("accept", true), false);
  EXPECT_EQ(polls[0].value("device_id", ""), fixture->appState->deviceId());
  // rfind with position 0 matches at the start or not at all, so this asks whether the id begins
  // with "desk-".
  EXPECT_EQ(polls[0].value("device_id", "").rfind("desk-", 0), 0u);
  const std::vector<Json> reports = callsOf("agent_report");
  ASSERT_EQ(reports.size(), 1u) << "the answer said agents 1";
  const Json report = reports[0].value("report", Json::object());
  EXPECT_EQ(report.value("accept", true), false);
  EXPECT_EQ(report.value("guard", false), true);
  EXPECT_EQ(report.value("paused", true), false);
  EXPECT_EQ(report.value("os", ""), "linux");
  EXPECT_EQ(report["agent"], (Json{{"done", 0}, {"failed", 0}}));
  EXPECT_EQ(status().agents, 1);
  EXPECT_TRUE(status().paused);

  // Going minute by minute settles each step before the next, so a repeated poll would be answered
  // and counted. The two calls are the poll and the report of the first tick.
  for (int minute = 0; minute < 10; ++minute) advance(60'000);
  EXPECT_EQ(aiCallCount(), 2u) << "nothing more for 10 minutes";
}

TEST_F(AiWorkerLoopTest, AJobIsAnsweredByTheStandInClaude) {
  writeSetting(*fixture, kAgentOnKey, "1");
  writeClaude();
  // The second answer has an agent but no job; without it the next poll would get the fixture's
  // job and a second run would start.
  scriptPolls({{{"agents", 1}, {"job", {{"id", 7}, {"prompt", "hi"}, {"source", "test"}}}}, {{"agents", 1}}});
  watchWorker();
  advance(2'000);
  waitForCalls("agent_result", 1);

  EXPECT_EQ(home.argumentsOf("claude"),
            (std::vector<std::string>{"-p", "--tools", "", "--strict-mcp-config", "--no-session-persistence",
                                      "--setting-sources", "project", "--output-format", "stream-json", "--verbose",
                                      "--include-partial-messages", "--system-prompt", defaultCliSystemPrompt()}));
  EXPECT_EQ(home.read("claude.stdin"), "hi") << "the prompt comes on standard input";
  const std::string folder = home.folderOf("claude");
  EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("quorvel-ai-", 0), 0u) << folder;
  // The result can reach the server before the job's folder is gone, so its removal is waited for
  // instead of checked once.
  EXPECT_TRUE(qv::test::pollUntil([&] { return !std::filesystem::exists(folder); }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  const Json result = callsOf("agent_result").at(0);
  EXPECT_EQ(result.value("job_id", 0), 7);
  EXPECT_EQ(result.value("content", ""), "Xin chào");
  EXPECT_FALSE(result.contains("error"));
  EXPECT_TRUE(result.contains("duration_ms") && result["duration_ms"].is_number_integer());
  EXPECT_EQ(result.value("device_id", ""), fixture->appState->deviceId());
  const auto& runs = CliUsageTracker::instance().runs();
  // An empty list must end the test here, because back() on it is undefined.
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back()->source, "Máy chủ gửi thử");
  EXPECT_EQ(status().done, 1);
  EXPECT_FALSE(status().busy);
  EXPECT_FALSE(status().message);

  // The next tick comes at once: with an agent known, the usage is read and the report goes first.
  advance(0);
  waitForCalls("agent_poll", 2);
  EXPECT_EQ(callsOf("agent_report").size(), 1u);
  EXPECT_EQ(callsOf("agent_report")[0]["report"].value("accept", false), true);
  // A machine that takes jobs leaves the key out of its poll; the switched-off one in the test
  // above sends it as false.
  EXPECT_FALSE(callsOf("agent_poll")[1].contains("accept"));
}

TEST_F(AiWorkerLoopTest, WhatAPollAnswersDecidesTheNextTickAndAJobThatCannotRunIsStillAnswered) {
  writeSetting(*fixture, kAgentOnKey, "1");
  scriptPolls({{{"agents", 2.0}, {"job", {{"engine", "codex"}, {"prompt", "hi"}}}},
               {{"job", {{"id", 9}, {"prompt", "hi"}}}},
               {{"agents", 1}}});
  watchWorker();
  advance(2'000);
  waitForCalls("agent_result", 1);
  const Json result = callsOf("agent_result").at(0);
  // The key has to be there with a null value: a failed job is answered even when there is no id
  // to give back.
  EXPECT_TRUE(result.contains("job_id") && result["job_id"].is_null()) << "a job without id";
  EXPECT_EQ(result.value("error", ""), "Không tìm thấy Codex CLI trên máy");
  EXPECT_FALSE(result.contains("content"));
  EXPECT_EQ(status().agents, 2) << "2.0 counts as 2";
  EXPECT_EQ(status().failed, 1);
  EXPECT_EQ(status().message, "Không tìm thấy Codex CLI trên máy");

  // At once after the job; an answer without agents waits 60 s even with a job.
  advance(0);
  waitForCalls("agent_poll", 2);
  // The second answer has no agents key, which counts as 0 and replaces the 2 from before.
  EXPECT_EQ(status().agents, 0);
  // One millisecond short of 60 s shows that no poll comes early; the next millisecond brings the
  // third.
  advance(59'999);
  EXPECT_EQ(callsOf("agent_poll").size(), 2u);
  EXPECT_EQ(callsOf("agent_result").size(), 1u) << "no job is run without agents";
  advance(1);
  waitForCalls("agent_poll", 3);
  EXPECT_FALSE(status().paused);
  EXPECT_EQ(status().message, "Không tìm thấy Codex CLI trên máy") << "kept until a job succeeds";
}

TEST_F(AiWorkerLoopTest, AJobNamingAnotherEngineIsRefusedAndRunsNothing) {
  writeSetting(*fixture, kAgentOnKey, "1");
  // The list mixes a shell builtin, interpreters, a path, a way out of the folder, a command
  // separator and an empty name. An empty name is refused too, while a job with no engine key at
  // all runs claude in the tests above.
  const std::vector<std::string> engines = {"eval", "python3", "sh", "/bin/sh", "../claude", "claude;id", ""};
  // Each would leave a file behind if it ran: the prompt as shell code, and a stand-in of that name.
  const std::string prompt = "touch \"$HOME/ran\"";
  for (const char* name : {"python3", "sh", "eval"}) home.writeProgram(name, "touch \"$HOME/ran\"");
  std::vector<Json> answers;
  for (const std::string& engine : engines) {
    // The engine doubles as the job's id, so each result can be matched to the name that was
    // refused.
    answers.push_back({{"agents", 1}, {"job", {{"id", engine}, {"engine", engine}, {"prompt", prompt}}}});
  }
  // Then an idle poll: the worker asks again at once after a result, and the fixture's default
  // answer holds a job of its own.
  answers.push_back({{"agents", 1}});
  scriptPolls(answers);
  // What the worker logs meanwhile: each refusal, and never the prompt.
  static std::vector<std::string> logged;
  // The list is static so that the handler, a lambda without captures as a C function pointer
  // requires, can reach it. It therefore outlives the test and has to be emptied for a repeated
  // run.
  logged.clear();
  const guint handler = g_log_set_handler(
      nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK),
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) { logged.emplace_back(message); }, nullptr);
  watchWorker();
  advance(2'000);
  // Each refusal makes the next tick due at once, so advance(0) is enough to fetch the next job.
  // Seven engines give seven results without the clock moving.
  for (std::size_t i = 0; i < engines.size(); ++i) {
    waitForCalls("agent_result", i + 1);
    advance(0);
  }
  // The handler goes before the checks, so the list no longer changes while it is read.
  g_log_remove_handler(nullptr, handler);
  const auto refusals = std::count_if(logged.begin(), logged.end(), [](const std::string& message) {
    return message.find("names an engine this machine does not run") != std::string::npos;
  });
  EXPECT_EQ(refusals, static_cast<std::ptrdiff_t>(engines.size()));
  for (const std::string& message : logged) EXPECT_EQ(message.find("touch"), std::string::npos) << message;
  const std::vector<Json> results = callsOf("agent_result");
  ASSERT_EQ(results.size(), engines.size());
  for (std::size_t i = 0; i < engines.size(); ++i) {
    // One id is the empty string, so the fallback "?" keeps a missing id from passing as that one.
    EXPECT_EQ(results[i].value("job_id", "?"), engines[i]);
    EXPECT_EQ(results[i].value("error", ""), "Máy này chỉ chạy Claude Code hoặc Codex CLI") << engines[i];
    EXPECT_FALSE(results[i].contains("content")) << engines[i];
  }
  EXPECT_FALSE(std::filesystem::exists(home.path() / "ran"));
  EXPECT_EQ(status().failed, static_cast<int>(engines.size()));
}

TEST_F(AiWorkerLoopTest, AJobsProgramAndItsFolderGoWhenTheWorkerStopsOrTheUserSignsOut) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  // The sign-out case drops the watch before it closes the session, so the test no longer listens
  // when the scope goes.
  const std::vector<Case> cases = {
      // Made again while the shell listens: the old worker is stopped as the new one is made.
      {"the worker's stop", [&] { restartAiWorker(*fixture->scope); }},
      {"a sign-out", [&] { workerWatch = {}; fixture->closeSession(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A process id left by the previous case would satisfy the wait below before the new program
    // has started.
    std::filesystem::remove(home.path() / "self.pid");
    if (!fixture->scope) {
      ASSERT_TRUE(fixture->openSession());
    }
    fixture->server.reset();
    writeSetting(*fixture, kAgentOnKey, "1");
    // $$ is the script's own process id. The sleep is far longer than the 5 s allowed below, so a
    // program that simply ran to its end cannot pass for one that was stopped.
    home.writeProgram("claude", "echo $$ > \"$HOME/self.pid\"; sleep 60");
    scriptPolls({{{"agents", 1}, {"job", {{"id", 1}, {"prompt", "hi"}}}}});
    restartAiWorker(*fixture->scope);
    watchWorker();
    advance(2'000);
    // echo ends the number with a newline, so seeing it proves the whole id was written. Without
    // this check 1234 could be read as 12.
    const auto written = [&] {
      const std::optional<std::string> text = home.read("self.pid");
      return text && !text->empty() && text->back() == '\n';
    };
    // The program runs in real time, not on the manual clock, so its start has to be waited for.
    ASSERT_TRUE(qv::test::pollUntil(written, nullptr, shell::test::kWaitGuardSeconds));
    const int self = std::stoi(*home.read("self.pid"));
    const std::string folder = home.folderOf("claude");
    ASSERT_EQ(std::filesystem::path(folder).filename().string().rfind("quorvel-ai-", 0), 0u) << folder;
    // The time is taken before the end is triggered, so a c.end() that blocks counts towards the 5
    // s as well.
    const auto stoppedAt = std::chrono::steady_clock::now();
    c.end();
    EXPECT_TRUE(qv::test::pollUntil([&] { return !processAlive(self) && !std::filesystem::exists(folder); }, nullptr,
                                    5))
        << "still there after 5 s: alive " << processAlive(self) << ", folder " << std::filesystem::exists(folder);
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(5));
  }
}

TEST_F(AiWorkerLoopTest, FailedPollsBackOffAndAServerWithoutTheFeatureIsAskedEveryTenMinutes) {
  writeSetting(*fixture, kAgentOnKey, "1");
  // Five polls get a 500; the 404 rule has no count and answers those that follow.
  Json rules = Json::array({{{"path", "/api/v1/app/api-ai"},
                             {"action", "agent_poll"},
                             {"times", 5},
                             {"status", 500},
                             {"body", {{"status", "error"}, {"message", "lỗi"}}}},
                            {{"path", "/api/v1/app/api-ai"},
                             {"action", "agent_poll"},
                             {"status", 404},
                             {"body", {{"status", "error"}, {"message", "Không có"}}}}});
  fixture->server.script(rules);
  watchWorker();
  advance(2'000);
  waitForCalls("agent_poll", 1);
  // The waits are 3 s times the square of the failures in a row: 3, 12, 27 and 48 s. The fifth
  // would be 75 s and is held at 60 s. The first poll and these five make six, and the sixth is
  // the one that gets the 404.
  for (const std::int64_t waitMs : {3'000, 12'000, 27'000, 48'000, 60'000}) {
    const std::size_t before = callsOf("agent_poll").size();
    advance(waitMs - 1);
    EXPECT_EQ(callsOf("agent_poll").size(), before) << "not before " << waitMs << " ms";
    advance(1);
    waitForCalls("agent_poll", before + 1);
  }
  EXPECT_TRUE(status().paused);
  EXPECT_EQ(status().message, "Máy chủ chưa hỗ trợ nhận việc cho CLI (cập nhật backend).");
  // 599'999 ms and then 1 more make the 10 minutes, counted from the 404.
  advance(599'999);
  EXPECT_EQ(callsOf("agent_poll").size(), 6u);
  advance(1);
  waitForCalls("agent_poll", 7);
}

TEST_F(AiWorkerLoopTest, TheGuardStopsTakingJobsNearTheWeeksLimit) {
  struct Case {
    const char* name;
    std::string usage;
    // Without a value the setting is not written, and the guard is on by default, as the first
    // test's report shows. The case that writes "0" stands last because the setting stays for
    // later cases.
    std::optional<std::string> guardSetting;
    std::optional<std::string> reason;
  };
  // 96 and 94 lie on either side of the limit, with the guard on in both. The reset time 4:59pm
  // appears in the message rounded up to 17:00.
  const std::vector<Case> cases = {
      {"96 % of the Opus week", "Current week (Opus): 96% used · resets Mar 3, 4:59pm", std::nullopt,
       "Hạn mức tuần (Opus) của Claude đã dùng 96% — tạm ngừng nhận việc tới 17:00 3/3 để giữ phần còn lại cho bạn. "
       "Hệ thống dùng AI dự phòng."},
      {"94 % of it", "Current week (Opus): 94% used · resets Mar 3, 4:59pm", std::nullopt, std::nullopt},
      {"96 % with the guard off", "Current week (Opus): 96% used · resets Mar 3, 4:59pm", "0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    workerWatch = {};
    // A reading left from the case before would end the wait for usage below at once and decide
    // this case by the wrong percentage.
    CliUsageTracker::instance().resetForTest();
    if (c.guardSetting) writeSetting(*fixture, kAgentGuardKey, *c.guardSetting);
    writeSetting(*fixture, kAgentOnKey, "1");
    writeClaude(c.usage);
    // This also clears the recorded requests, so the poll counts below start from one in each
    // case.
    fixture->server.reset();
    // The first poll learns of the agent; '/usage' is read on the next tick.
    scriptPolls({{{"agents", 1}}, {{"agents", 1}}});
    restartAiWorker(*fixture->scope);
    watchWorker();
    advance(2'000);
    waitForCalls("agent_poll", 1);
    advance(3'000);
    waitForCalls("agent_poll", 2);
    // The usage comes from a real program, so moving the clock does not bring it in. The third
    // poll may go out only after it is known, or it would not show the guard's decision.
    ASSERT_TRUE(qv::test::pumpUntil([] { return CliUsageTracker::instance().usage().has_value(); }, nullptr,
                                    shell::test::kWaitGuardSeconds));
    advance(3'000);
    waitForCalls("agent_poll", 3);
    const Json third = callsOf("agent_poll").at(2);
    // The key appears just when the guard refuses jobs, so its presence must agree with the paused
    // state checked next.
    EXPECT_EQ(third.contains("accept"), c.reason.has_value());
    EXPECT_EQ(status().paused, c.reason.has_value());
    if (c.reason) {
      EXPECT_EQ(status().message, c.reason);
      const Json report = callsOf("agent_report").back().value("report", Json::object());
      EXPECT_EQ(report.value("paused_reason", ""), *c.reason);
      EXPECT_EQ(report.value("accept", true), false);
    } else {
      waitForCalls("agent_result", 1);  // the fixture's job is taken
    }
  }
}

}  // namespace
}  // namespace qv::ai
