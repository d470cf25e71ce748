#include "platform/worker/platform_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/worker/platform_worker.h"
#include "tests/platform/worker/worker_test_loop.h"

namespace qv {
namespace {

TEST(Port, MessagesCrossToAWorkerAndBackInOrderAsCopies) {
  auto [mainEnd, workerEnd] = makePortPair();
  // The test owns the worker's end; the handler must not, or the pair would own itself.
  PortEnd* workerSide = &workerEnd;
  // The worker answers every message with what it received, after changing its own copy.
  auto worker = WorkerThread::spawn("echo", [workerSide](WorkerThread& self) {
    workerSide->onMessage([workerSide, &self](Json message) {
      Json answer = message;
      message["i"] = -1;
      answer["onWorker"] = self.isCurrent();
      workerSide->post(answer);
    });
  });

  std::vector<Json> received;
  std::vector<bool> onMainThread;
  const auto mainThread = std::this_thread::get_id();
  mainEnd.onMessage([&](Json message) {
    onMainThread.push_back(std::this_thread::get_id() == mainThread);
    received.push_back(std::move(message));
  });

  constexpr int kCount = 200;
  for (int i = 0; i < kCount; ++i) {
    Json message = {{"i", i}, {"text", "tin " + std::to_string(i)}};
    mainEnd.post(message);
    message["i"] = 1000;  // the posted copy must not see this
  }
  ASSERT_TRUE(test::pumpUntil([&] { return received.size() == kCount; }));

  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(received[i], (Json{{"i", i}, {"text", "tin " + std::to_string(i)}, {"onWorker", true}}));
    EXPECT_TRUE(onMainThread[i]);
  }
  worker->stop();
}

TEST(Port, MessagesPostedBeforeTheHandlerWaitForIt) {
  auto [mainEnd, workerEnd] = makePortPair();
  auto workerSide = std::make_shared<PortEnd>(std::move(workerEnd));
  auto worker = WorkerThread::spawn("early", [workerSide](WorkerThread&) {
    for (int i = 0; i < 3; ++i) workerSide->post(Json{{"n", i}});
  });
  worker->stop();  // all three are queued for the main end now

  std::vector<int> received;
  mainEnd.onMessage([&](Json message) { received.push_back(message["n"].get<int>()); });
  ASSERT_TRUE(test::pumpUntil([&] { return received.size() == 3; }));
  EXPECT_EQ(received, (std::vector<int>{0, 1, 2}));
}

TEST(Port, ClosingOrDestroyingEitherEndDropsQueuedAndLaterMessages) {
  enum class Action { closeSender, closeReceiver, destroySender, destroyReceiver };
  const std::vector<std::pair<const char*, Action>> cases = {
      {"close sender", Action::closeSender},
      {"close receiver", Action::closeReceiver},
      {"destroy sender", Action::destroySender},
      {"destroy receiver", Action::destroyReceiver},
  };
  for (const auto& [name, action] : cases) {
    auto [a, b] = makePortPair();
    auto sender = std::make_unique<PortEnd>(std::move(a));
    auto receiver = std::make_unique<PortEnd>(std::move(b));
    auto captured = std::make_shared<int>(0);
    int delivered = 0;
    receiver->onMessage([&delivered, captured](Json) { ++delivered; });
    int answers = 0;
    sender->onMessage([&answers](Json) { ++answers; });

    sender->post(Json("queued"));
    switch (action) {
      case Action::closeSender: sender->close(); break;
      case Action::closeReceiver: receiver->close(); break;
      case Action::destroySender: sender.reset(); break;
      case Action::destroyReceiver: receiver.reset(); break;
    }
    if (sender) sender->post(Json("late"));
    if (receiver) receiver->post(Json("late answer"));
    test::drainContext();

    EXPECT_EQ(delivered, 0) << name;
    EXPECT_EQ(answers, 0) << name;
    if (sender) {
      EXPECT_FALSE(sender->isOpen()) << name;
    }
    if (receiver) {
      EXPECT_FALSE(receiver->isOpen()) << name;
    }
    if (action == Action::destroyReceiver) {
      EXPECT_EQ(captured.use_count(), 1) << "the destroyed end releases its handler";
    }
  }
}

TEST(Port, CloseInsideAHandlerStopsTheRestOfTheQueue) {
  auto [a, b] = makePortPair();
  std::vector<int> received;
  b.onMessage([&, &b = b](Json message) {
    received.push_back(message.get<int>());
    b.close();
  });
  for (int i = 0; i < 3; ++i) a.post(Json(i));
  test::drainContext();
  EXPECT_EQ(received, (std::vector<int>{0}));
}

TEST(Port, HandlerExceptionsAreReportedAndDeliveryGoesOn) {
  test::CapturedErrors captured;
  auto [a, b] = makePortPair();
  std::vector<std::string> received;
  b.onMessage([&](Json message) {
    if (message == "hỏng") throw std::runtime_error("không đọc được tin");
    received.push_back(message.get<std::string>());
  });
  a.post(Json("một"));
  a.post(Json("hỏng"));
  a.post(Json("hai"));
  ASSERT_TRUE(test::pumpUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received, (std::vector<std::string>{"một", "hai"}));
  EXPECT_EQ(captured.errors, (std::vector<std::string>{"không đọc được tin"}));
}

TEST(Port, AHandlerThatRunsTheLoopMeetsTheRestOfTheQueueInOrderOnce) {
  auto [a, b] = makePortPair();
  std::vector<int> received;
  bool nested = false;
  b.onMessage([&](Json message) {
    received.push_back(message.get<int>());
    // A handler that waits in a nested loop, the way a modal wait does.
    if (!nested) {
      nested = true;
      a.post(Json(100));
      test::pumpUntil([&] { return received.size() >= 4; });
    }
  });
  for (int i = 0; i < 3; ++i) a.post(Json(i));
  ASSERT_TRUE(test::pumpUntil([&] { return received.size() == 4; }));
  test::drainContext();
  EXPECT_EQ(received, (std::vector<int>{0, 1, 2, 100}));
}

TEST(Port, AnUnconnectedEndDropsEverything) {
  PortEnd end;
  end.post(Json(1));
  end.onMessage([](Json) { FAIL(); });
  end.close();
  EXPECT_FALSE(end.isOpen());
}

TEST(Port, TwoEndsAnsweringEachOtherOnOneContextLeaveItsOtherSourcesRunning) {
  auto [a, b] = makePortPair();
  int rounds = 0;
  a.onMessage([&, &a = a](Json) { a.post(Json("ping")); });
  b.onMessage([&, &b = b](Json) {
    ++rounds;
    b.post(Json("pong"));
  });
  a.post(Json("ping"));
  bool otherRan = false;
  invokeOnContext(nullptr, [&] { otherRan = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return otherRan; }));
  EXPECT_LT(rounds, 10);
  a.close();
  test::drainContext();
}

}  // namespace
}  // namespace qv
