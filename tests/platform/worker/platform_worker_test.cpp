#include "platform/worker/platform_worker.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/platform/worker/worker_test_loop.h"

namespace qv {
namespace {

std::string currentThreadName() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(WorkerThread, NamesItsThreadForTheOsWithinFifteenBytes) {
  struct Case {
    std::string given;
    std::string seen;
  };
  const std::vector<Case> cases = {
      {"sync-worker", "sync-worker"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"database-worker-account-7", "database-worker"},
  };
  for (const Case& c : cases) {
    std::string seen;
    auto worker = WorkerThread::spawn(c.given, [&](WorkerThread&) { seen = currentThreadName(); });
    worker->stop();
    EXPECT_EQ(seen, c.seen) << c.given;
    EXPECT_EQ(worker->name(), c.given);
  }
}

TEST(WorkerThread, RunsEntryFirstThenPostsInOrderOnItsOwnContext) {
  std::vector<std::string> order;
  GMainContext* entryContext = nullptr;
  bool entryOnWorker = false;
  auto worker = WorkerThread::spawn("order", [&](WorkerThread& self) {
    entryContext = g_main_context_get_thread_default();
    entryOnWorker = self.isCurrent();
    order.push_back("entry");
  });
  for (int i = 0; i < 50; ++i) worker->post([&order, i] { order.push_back(std::to_string(i)); });
  EXPECT_FALSE(worker->isCurrent());
  worker->stop();  // the join makes the worker's writes visible here

  ASSERT_EQ(order.size(), 51u);
  EXPECT_EQ(order.front(), "entry");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i + 1], std::to_string(i));
  EXPECT_EQ(entryContext, worker->context());
  EXPECT_NE(entryContext, g_main_context_default());
  EXPECT_TRUE(entryOnWorker);
}

TEST(WorkerThread, StopRunsWhatWasPostedJoinsAndDropsLaterPosts) {
  int ran = 0;
  std::thread::id workerId;
  auto worker = WorkerThread::spawn("stopper");
  // Work posted before stop() is done before the join returns, even work that is slow to start.
  worker->post([&] { workerId = std::this_thread::get_id(); });
  for (int i = 0; i < 100; ++i) worker->post([&] { ++ran; });
  worker->stop();
  EXPECT_EQ(ran, 100);
  EXPECT_NE(workerId, std::this_thread::get_id());

  auto token = std::make_shared<int>(0);
  worker->post([&ran, token] { ran = -1; });
  EXPECT_EQ(token.use_count(), 1) << "a post after stop is released at once";
  worker->stop();  // idempotent
  EXPECT_EQ(ran, 100);
}

TEST(WorkerThread, StopFromTheWorkerItselfEndsItsLoop) {
  bool after = false;
  auto worker = WorkerThread::spawn("self-stop", [&](WorkerThread& self) {
    self.stop();  // returns at once: a worker cannot join itself
    self.post([&] { after = true; });
  });
  worker->stop();  // joins the thread that left its loop
  EXPECT_FALSE(after);
}

TEST(WorkerThread, SourcesAttachedToItsContextRunOnIt) {
  bool onWorker = false;
  auto worker = WorkerThread::spawn("sources");
  WorkerThread* raw = worker.get();
  invokeOnContext(worker->context(), [&] { onWorker = raw->isCurrent(); });
  worker->stop();
  EXPECT_TRUE(onWorker);
}

TEST(WorkerThread, ThrowingWorkIsReportedOnTheMainThreadAndLaterWorkStillRuns) {
  test::CapturedErrors captured;
  bool later = false;
  auto worker = WorkerThread::spawn("thrower", [](WorkerThread&) {
    throw std::runtime_error("entry failed");
  });
  worker->post([] { throw std::runtime_error("post failed"); });
  worker->post([&] { later = true; });
  worker->stop();
  EXPECT_TRUE(later);
  EXPECT_TRUE(captured.errors.empty()) << "the hook never runs on the worker";

  test::drainContext();
  EXPECT_EQ(captured.errors, (std::vector<std::string>{"entry failed", "post failed"}));
  for (auto id : captured.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace qv
