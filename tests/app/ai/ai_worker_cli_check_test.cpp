// Detection and registration against stand-in programs and the scripted server: the stored
// check of each engine, the connection test that registers the machine, and the switches.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "app/ai/platform/worker/ai_worker_settings.h"
#include "platform/json/platform_json_parse.h"
#include "tests/app/ai/ai_worker_test_support.h"

namespace qv::ai {
namespace {

using shell::test::readSetting;
using shell::test::writeSetting;
using test::AiWorkerTestBase;

TEST(CliCheckJsonTest, TheStoredRecordIsReadFieldByField) {
  const CliCheck full{"/usr/bin/claude", "2.0.1", true, 1'700'000'000'000, std::nullopt};
  EXPECT_EQ(CliCheck::fromJson(full.toJson()), full);
  EXPECT_EQ(full.toJson(), (Json{{"path", "/usr/bin/claude"}, {"version", "2.0.1"}, {"ok", true},
                                {"checked_at", 1'700'000'000'000}, {"error", nullptr}}));
  struct Case {
    const char* json;
    std::optional<CliCheck> expected;
  };
  const std::vector<Case> cases = {
      {R"({"path": "/x", "checked_at": "yesterday", "ok": true})", CliCheck{"/x", std::nullopt, true, std::nullopt, std::nullopt}},
      {R"({"ok": 1, "checked_at": 5.5, "error": "e"})", CliCheck{std::nullopt, std::nullopt, false, std::nullopt, "e"}},
      {R"({"path": 5})", std::nullopt},
      {R"({"version": ["2"]})", std::nullopt},
      {R"({"error": {}})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CliCheck::fromJson(Json::parse(c.json)), c.expected) << c.json;
}

TEST(CliCheckJsonTest, TheMachineNameLosesAFinalDotLocal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lan-laptop.local", "lan-laptop"},
      {"local.office", "local.office"},
      {"lan.LOCAL", "lan.LOCAL"},
      {"desk", "desk"},
      {"", "Máy tính"},
  };
  for (const auto& [host, expected] : cases) EXPECT_EQ(machineNameFrom(host), expected) << host;
}

class CliCheckTest : public AiWorkerTestBase {
 protected:
  void SetUp() override {
    AiWorkerTestBase::SetUp();
    ASSERT_TRUE(fixture->openSession());
  }

  CliCheck testConnection(const std::string& engine) {
    std::optional<CliCheck> check;
    testCliConnection(*fixture->scope, engine, [&](CliCheck done) { check = std::move(done); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return check.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    settle();
    return check.value_or(CliCheck{});
  }

  std::optional<CliCheck> storedCheck(const std::string& engine) {
    const std::optional<std::string> stored = readSetting(*fixture, cliCheckKey(engine));
    if (!stored || stored->empty()) return std::nullopt;
    return CliCheck::fromJson(Json::parse(*stored));
  }

  // The check as screens see it, once it has been looked up.
  CliCheck shownCheck(const std::string& engine) {
    Subscription watch = fixture->scope->listen(cliCheckProvider(engine), [](const auto&) {});
    EXPECT_TRUE(qv::test::pumpUntil([&] { return fixture->scope->read(cliCheckProvider(engine)).has_value(); },
                                    nullptr, shell::test::kWaitGuardSeconds));
    return fixture->scope->read(cliCheckProvider(engine)).value_or(CliCheck{});
  }
};

TEST_F(CliCheckTest, APassedTestStoresTheCheckAndRegistersTheMachine) {
  home.writeFile("answer.jsonl", test::streamResultLine("Chắc chắn rồi!") + "\n");
  const std::string claude = home.writeProgram(
      "claude", R"sh(if [ "$1" = "--version" ]; then echo "2.0.1 (Claude Code)"; exit 0; fi
cat > "$HOME/claude.stdin"
cat "$HOME/answer.jsonl")sh");
  const int restarts = fixture->scope->read(aiWorkerRestartProvider);
  const int refreshes = fixture->scope->read(aiRefreshProvider);

  const CliCheck check = testConnection("claude");
  EXPECT_TRUE(check.ok) << check.error.value_or("");
  EXPECT_EQ(check.path, claude);
  EXPECT_EQ(check.version, "2.0.1 (Claude Code)");
  EXPECT_EQ(check.checkedAt, nowMillis());
  EXPECT_EQ(storedCheck("claude"), check);
  EXPECT_EQ(home.read("claude.stdin"), "Trả lời đúng một từ: OK") << "asked on standard input";
  EXPECT_EQ(CliUsageTracker::instance().runs().at(0)->source, "Kiểm tra kết nối");

  const std::vector<Json> registrations = callsOf("cli_register");
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].value("device_id", ""), fixture->appState->deviceId());
  EXPECT_EQ(registrations[0].value("device_name", ""), machineName());
  EXPECT_EQ(registrations[0].value("device_name", "").find(".local"), std::string::npos);
  EXPECT_EQ(registrations[0].value("engine", ""), "claude");
  EXPECT_EQ(registrations[0].value("version", ""), "2.0.1 (Claude Code)");
  EXPECT_EQ(readSetting(*fixture, kAgentOnKey), "1");
  EXPECT_EQ(fixture->scope->read(aiWorkerRestartProvider), restarts + 1) << "the worker is made again";
  EXPECT_EQ(fixture->scope->read(aiRefreshProvider), refreshes + 1);
}

TEST_F(CliCheckTest, WithoutTheProgramTheFailureIsStoredAndNothingIsSent) {
  const CliCheck check = testConnection("claude");
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.error, "Chưa tìm thấy Claude Code trên máy");
  EXPECT_EQ(check.checkedAt, nowMillis());
  EXPECT_EQ(storedCheck("claude"), check);
  EXPECT_TRUE(callsOf("cli_register").empty());
  EXPECT_EQ(readSetting(*fixture, kAgentOnKey), std::nullopt);
}

TEST_F(CliCheckTest, AFailedTestKeepsTheErrorAndDoesNotRegister) {
  home.writeProgram("codex", R"(if [ "$1" = "--version" ]; then echo "codex-cli 0.5"; exit 0; fi
echo "error: login required" >&2; exit 1)");
  const CliCheck check = testConnection("codex");
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.version, "codex-cli 0.5");
  EXPECT_EQ(check.error, "Codex CLI chưa đăng nhập trên máy này — mở Terminal chạy `codex login` rồi thử lại.");
  EXPECT_TRUE(callsOf("cli_register").empty());
}

TEST_F(CliCheckTest, TheShownCheckFollowsTheProgramAndKeepsWhatWasStored) {
  writeSetting(*fixture, cliCheckKey("claude"),
               R"({"path": "/old/claude", "version": "1.9", "ok": true, "checked_at": 1700000000000, "error": "e"})");
  CliCheck shown = shownCheck("claude");
  EXPECT_EQ(shown, (CliCheck{std::nullopt, std::nullopt, false, 1'700'000'000'000, "e"})) << "gone from the machine";

  const std::string claude = home.writeProgram("claude", "exit 0");
  saveCliCheck(*fixture->scope, "claude",
               CliCheck{"/old/claude", "1.9", true, 1'700'000'000'000, std::nullopt});
  settle();
  EXPECT_TRUE(qv::test::pumpUntil([&] { return shownCheck("claude").path == claude; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  EXPECT_EQ(shownCheck("claude"), (CliCheck{claude, "1.9", true, 1'700'000'000'000, std::nullopt})) << "back again";

  writeSetting(*fixture, cliCheckKey("claude"), R"({"path": 3})");
  saveCliCheck(*fixture->scope, "codex", std::nullopt);
  settle();
  EXPECT_EQ(readSetting(*fixture, cliCheckKey("codex")), "");
  EXPECT_TRUE(qv::test::pumpUntil([&] { return !shownCheck("claude").version.has_value(); }, nullptr,
                                  shell::test::kWaitGuardSeconds))
      << "an unreadable record counts as never tested";
}

TEST_F(CliCheckTest, RegisteringWithoutASignedInClientSaysSoAndSendsNothing) {
  Scope signedOut(*fixture->scope, {override(session::apiClientProvider, std::shared_ptr<const server::ApiClient>())});
  std::optional<std::optional<std::string>> error;
  registerCli(signedOut, "claude", "2.0.1", [&](std::optional<std::string> failure) { error = std::move(failure); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_EQ(*error, "Chưa đăng nhập");
  settle();
  EXPECT_TRUE(callsOf("cli_register").empty());
  EXPECT_EQ(readSetting(*fixture, kAgentOnKey), std::nullopt) << "the worker is not switched on";
  signedOut.dispose();
}

TEST_F(CliCheckTest, SwitchingTheWorkerOffRestartsItAndItAnnouncesTheMachineOnce) {
  writeSetting(*fixture, kAgentOnKey, "1");
  Subscription enabled = fixture->scope->listen(aiWorkerEnabledProvider, [](const auto&) {});
  EXPECT_TRUE(qv::test::pumpUntil([&] { return fixture->scope->read(aiWorkerEnabledProvider) == true; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  bool written = false;
  setAiWorkerEnabled(*fixture->scope, false, [&] { written = true; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return written; }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_EQ(readSetting(*fixture, kAgentOnKey), "0");
  EXPECT_TRUE(qv::test::pumpUntil([&] { return fixture->scope->read(aiWorkerEnabledProvider) == false; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  watchWorker();
  advance(2'000);
  waitForCalls("agent_poll", 1);
  EXPECT_EQ(callsOf("agent_poll")[0].value("accept", true), false);

  written = false;
  setAiAgentGuard(*fixture->scope, false, [&] { written = true; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return written; }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_EQ(readSetting(*fixture, kAgentGuardKey), "0");
  advance(2'000);
  waitForCalls("agent_poll", 2);
  EXPECT_EQ(callsOf("agent_poll").size(), 2u) << "the guard switch remade the worker";
}

}  // namespace
}  // namespace qv::ai
