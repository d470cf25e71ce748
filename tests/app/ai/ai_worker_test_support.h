// The AI worker's tests: a signed-in account against the scripted server on the shared manual
// clock, a stand-in HOME for the command-line AIs, and the AI module's calls as the server saw them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "tests/app/ai/ai_test_standins.h"
#include "tests/app/ai/ai_test_times.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::ai::test {

using shell::test::ShellFixture;

class AiWorkerTestBase : public ::testing::Test {
 protected:
  void SetUp() override { CliUsageTracker::instance().resetForTest(); }
  void TearDown() override { CliUsageTracker::instance().resetForTest(); }

  // The bodies of the AI module's calls of one action, in order.
  std::vector<Json> callsOf(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture->server.requests()) {
      if (request.value("path", "") == "/api/v1/app/api-ai" && request.value("action", "") == action) {
        bodies.push_back(request.value("body", Json::object()));
      }
    }
    return bodies;
  }
  std::size_t aiCallCount() {
    std::size_t count = 0;
    for (const Json& request : fixture->server.requests()) count += request.value("path", "") == "/api/v1/app/api-ai";
    return count;
  }

  // Moves the clock and lets what fell due run to its end: the worker's calls answered and the
  // database's answers in.
  void advance(std::int64_t ms) {
    manual.advance(ms);
    settle();
  }
  void settle() { shell::test::finishLoads(*fixture); }
  // Waits (in real time) until the server has seen count calls of the action.
  void waitForCalls(const std::string& action, std::size_t count) {
    EXPECT_TRUE(qv::test::pollUntil([&] { return callsOf(action).size() >= count; }, nullptr,
                                    shell::test::kWaitGuardSeconds))
        << action << " x" << count;
    settle();
  }
  // Keeps the worker made: what the main shell does while it is shown.
  void watchWorker() {
    workerWatch = fixture->scope->listen(aiWorkerProvider, [](const AiWorkerStatus&) {});
  }
  AiWorkerStatus status() { return fixture->scope->read(aiWorkerProvider); }

  StandInHome home;  // before the account, so no thread reads HOME while it changes
  server::test::SharedManualClock manual{kFirstOfMarch};
  ScopedClock scoped{manual};
  std::unique_ptr<ShellFixture> fixture = std::make_unique<ShellFixture>();
  Subscription workerWatch;
};

}  // namespace qv::ai::test
