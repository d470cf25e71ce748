// Short background jobs: typed answers and failure texts on the caller's context, never on the
// worker.
#include "app/core/core_background_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/errors/platform_errors.h"
#include "platform/worker/platform_worker.h"
#include "tests/support/loop/test_loop.h"

namespace qv::core {
namespace {

// What one job handed back, and where.
struct Answer {
  bool done = false;
  std::optional<int> value;
  std::optional<std::string> error;
  std::thread::id deliveredOn;
};

TEST(RunInBackground, HandsTheValueOrTheFailureTextToTheCaller) {
  struct Case {
    const char* name;
    std::function<int()> work;
    std::optional<int> value;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"value", [] { return 3; }, 3, std::nullopt},
      {"exception", []() -> int { throw std::runtime_error("ổ đĩa đầy"); }, std::nullopt, "ổ đĩa đầy"},
      {"non-exception", []() -> int { throw 42; }, std::nullopt, "unknown error"},
  };
  for (const Case& c : cases) {
    Answer answer;
    runInBackground<int>(
        c.work, [&](int& value) { answer = {true, value, std::nullopt, std::this_thread::get_id()}; },
        [&](const std::string& error) { answer = {true, std::nullopt, error, std::this_thread::get_id()}; });
    ASSERT_TRUE(test::pumpUntil([&] { return answer.done; })) << c.name;
    EXPECT_EQ(answer.value, c.value) << c.name;
    EXPECT_EQ(answer.error, c.error) << c.name;
    EXPECT_EQ(answer.deliveredOn, std::this_thread::get_id()) << c.name;
  }
}

TEST(RunInBackground, WorkWithoutAResultReportsDoneOrItsFailure) {
  struct Case {
    const char* name;
    std::function<void()> work;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"done", [] {}, std::nullopt},
      {"failed", [] { throw std::runtime_error("không ghi được"); }, "không ghi được"},
  };
  for (const Case& c : cases) {
    Answer answer;
    runInBackground(
        c.work, [&] { answer.done = true; },
        [&](const std::string& error) {
          answer.done = true;
          answer.error = error;
        });
    ASSERT_TRUE(test::pumpUntil([&] { return answer.done; })) << c.name;
    EXPECT_EQ(answer.error, c.error) << c.name;
  }
}

TEST(RunInBackground, AMoveOnlyValueIsMovedOutByTheCaller) {
  std::unique_ptr<int> taken;
  bool done = false;
  runInBackground<std::unique_ptr<int>>([] { return std::make_unique<int>(7); },
                                        [&](std::unique_ptr<int>& value) {
                                          taken = std::move(value);
                                          done = true;
                                        });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, 7);
}

TEST(RunInBackground, TheWorkHasAContextOfItsOwnAndTheAnswerGoesToTheCallersContext) {
  // Called from a worker, the answer comes back to that worker, not to the main context.
  bool workOnOwnContext = false;
  bool answeredOnCaller = false;
  bool done = false;
  auto worker = WorkerThread::spawn("caller", [&](WorkerThread& self) {
    GMainContext* caller = g_main_context_get_thread_default();
    runInBackground<bool>(
        [caller] {
          GMainContext* own = g_main_context_get_thread_default();
          return own != nullptr && own != caller && own != g_main_context_default();
        },
        [&, &self = self](bool& own) {
          workOnOwnContext = own;
          answeredOnCaller = self.isCurrent();
          invokeOnContext(nullptr, [&] { done = true; });
        });
  });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  worker->stop();
  EXPECT_TRUE(workOnOwnContext);
  EXPECT_TRUE(answeredOnCaller);
}

TEST(RunInBackground, AFailureNobodyAwaitsGoesToThePlatformErrorHook) {
  std::vector<std::string> reported;
  PlatformErrorHook previous = setPlatformErrorHook([&](const std::string& error, const std::string&) {
    reported.push_back(error);
    return true;
  });
  bool answered = false;
  runInBackground<int>([]() -> int { throw std::runtime_error("hỏng"); }, [&](int&) { answered = true; });
  EXPECT_TRUE(test::pumpUntil([&] { return !reported.empty(); }));
  setPlatformErrorHook(std::move(previous));
  EXPECT_FALSE(answered);
  EXPECT_EQ(reported, std::vector<std::string>{"hỏng"});
}

}  // namespace
}  // namespace qv::core
