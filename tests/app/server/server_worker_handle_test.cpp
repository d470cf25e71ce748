// The interface's end of the worker link against stand-in worker bodies on a real worker
// thread: numbering and matching of calls, the reading of replies, events, stopping (also of a
// worker that never answers) and the connection-state holder.
#include "app/server/server_worker_handle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/server/server_connection_state.h"
#include "tests/app/server/server_worker_test_support.h"

namespace qv::server {
namespace {

using test::kWaitGuardSeconds;
using test::pumpUntil;
using test::SharedManualClock;

// A body that answers each envelope with the reply its request carries in "reply" (requestId
// filled in), or holds it when the request has none; "events" are pushed first. It never
// answers a ShutdownRequest when told to hang.
WorkerHandle::WorkerBody scriptedBody(bool answerShutdown = true, std::vector<std::int64_t>* seenIds = nullptr,
                                      std::mutex* seenMutex = nullptr) {
  // The two pointers are copied into a body that runs on the worker's thread, so what they point
  // to must live until the worker has stopped. Whoever passes seenIds has to pass seenMutex as
  // well.
  return [=](WorkerThread& self, PortEnd commands, PortEnd replies) {
    auto state = std::make_shared<std::pair<PortEnd, PortEnd>>(std::move(commands), std::move(replies));
    // The handler is given a raw pointer to the pair. With a shared_ptr the port would own the
    // handler and the handler the port, and neither would ever be released.
    state->first.onMessage(
        [state = state.get(), answerShutdown, seenIds, seenMutex](Json message) {
          auto envelope = WorkerEnvelope::fromJson(message);
          if (!envelope) return;
          if (seenIds) {
            std::lock_guard lock(*seenMutex);
            // Recorded before the kind of request is looked at, so held calls, one-way requests
            // and the stop request all appear in the list.
            seenIds->push_back(envelope->requestId);
          }
          const Json& fields = envelope->request.fields;
          // Events are posted just as they are, without a check that they are events. Tests use
          // this to send ready-made replies, and so answer earlier calls late or out of order.
          for (const auto& event : fields.value("events", Json::array())) state->second.post(event);
          if (envelope->request.is(request_kind::kShutdown)) {
            if (answerShutdown) state->second.post(WorkerReply::success(envelope->requestId).toJson());
            return;
          }
          if (fields.contains("reply")) {
            Json reply = fields["reply"];
            reply["type"] = "reply";
            // An id in the script wins over the envelope's own. A request sent with notify is
            // answered with the one-way id.
            if (!reply.contains("requestId")) reply["requestId"] = envelope->requestId;
            state->second.post(reply);
          }
        },
        self.context());
    // Posted only after the handler is in place, so whoever waits for this message can send at
    // once and be heard.
    state->second.post(workerReadyMessage());
    // The ends live as long as the thread's loop.
    static thread_local std::shared_ptr<std::pair<PortEnd, PortEnd>> keep;
    keep = state;
  };
}

// Turns the callback of spawnWith into a return value by pumping the loop. If the wait runs out,
// the EXPECT records it and the result is null.
std::unique_ptr<WorkerHandle> spawnBody(WorkerHandle::WorkerBody body) {
  std::unique_ptr<WorkerHandle> handle;
  WorkerHandle::spawnWith(std::move(body), [&](std::unique_ptr<WorkerHandle> made) { handle = std::move(made); });
  EXPECT_TRUE(pumpUntil([&] { return handle != nullptr; }, nullptr, kWaitGuardSeconds));
  return handle;
}

// Makes a request that the body answers at once. One made without a "reply" field, such as "held",
// stays open until a later request's events carry its id.
WorkerRequest scripted(Json reply, Json events = Json::array()) {
  return makeRequest("scripted", {{"reply", std::move(reply)}, {"events", std::move(events)}});
}

class WorkerHandleTest : public ::testing::Test {
 protected:
  SharedManualClock manual;
  ScopedClock scoped{manual};
};

TEST_F(WorkerHandleTest, CallsAreNumberedInOrderAndMatchedByIdWhateverTheReplyOrder) {
  std::vector<std::int64_t> seen;
  std::mutex seenMutex;
  auto handle = spawnBody(scriptedBody(true, &seen, &seenMutex));
  std::vector<std::optional<Outcome>> results(3);
  // The worker holds all three, then answers 2, 0 and 1 through the fourth call's script.
  for (int i = 0; i < 3; ++i) {
    // i is copied while the rest is captured by reference: the callbacks run after the loop has
    // ended, when i itself is gone.
    handle->call(makeRequest("held"), [&, i](Outcome outcome) { results[i] = std::move(outcome); });
  }
  EXPECT_EQ(handle->pendingCount(), 3u);
  Json replies = Json::array();
  // These replies travel as events of one later request. The handle cannot match them by the order
  // of its calls, only by requestId, and each value names the call it belongs to.
  for (int id : {2, 0, 1}) replies.push_back(WorkerReply::success(id, "value " + std::to_string(id)).toJson());
  handle->notify(makeRequest("scripted", {{"events", replies}}));
  ASSERT_TRUE(pumpUntil([&] { return results[0] && results[1] && results[2]; }, nullptr, kWaitGuardSeconds));

  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(results[i]->ok());
    EXPECT_EQ(results[i]->value, "value " + std::to_string(i));
  }
  // The calls took the numbers 0, 1 and 2. The notify was sent with kOneWay and used up none,
  // which the list below confirms.
  EXPECT_EQ(handle->nextId(), 3);
  EXPECT_EQ(handle->pendingCount(), 0u);
  {
    // The worker's thread writes this list, so the lock is needed even though all results are in.
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2, kOneWay}));
  }
  // Stops the worker while seen and seenMutex, which its body still points to, are alive.
  test::stopAndWait(*handle);
}

TEST_F(WorkerHandleTest, RepliesBecomeValuesOrTypedFailures) {
  struct Case {
    const char* name;
    Json reply;
    ReplyType expected;
    Outcome want;
  };
  // The flags in the reply choose the type of failure; an error with neither flag becomes a
  // StateFailure, whose "Bad state: " prefix is taken off again. A null value passes whatever type
  // the call asked for, as the second row shows with text.
  const Case cases[] = {
      {"value", {{"value", {{"a", 1}}}}, ReplyType::map, Outcome::of({{"a", 1}})},
      {"none passes any type", {{"value", nullptr}}, ReplyType::text, Outcome::of(nullptr)},
      {"api failure", {{"error", "Sai dữ liệu"}, {"isApiFailure", true}, {"status", 422}}, ReplyType::map,
       Outcome::failed(ApiFailure{"Sai dữ liệu", 422})},
      {"network failure", {{"error", "receive time-out"}, {"isNetworkFailure", true}}, ReplyType::any,
       Outcome::failed(NetworkFailure{"receive time-out"})},
      {"plain failure", {{"error", "Bad state: hỏng"}}, ReplyType::any, Outcome::failed(StateFailure{"hỏng"})},
  };
  auto handle = spawnBody(scriptedBody());
  for (const auto& c : cases) {
    std::optional<Outcome> got;
    handle->call(scripted(c.reply), [&](Outcome outcome) { got = std::move(outcome); }, c.expected);
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, nullptr, kWaitGuardSeconds)) << c.name;
    EXPECT_EQ(got->value, c.want.value) << c.name;
    // Has to be an ASSERT: the lines below read both failures and may only run when both are
    // there.
    ASSERT_EQ(got->failure.has_value(), c.want.failure.has_value()) << c.name;
    if (!c.want.failure) continue;
    // index() compares which kind of failure each side holds; two kinds could show the same text.
    ASSERT_EQ(got->failure->index(), c.want.failure->index()) << c.name;
    EXPECT_EQ(failureDisplayText(*got->failure), failureDisplayText(*c.want.failure)) << c.name;
    if (const auto* api = std::get_if<ApiFailure>(&*got->failure)) {
      EXPECT_EQ(api->status, 422) << c.name;
    }
  }

  // A number where text was expected fails that call only, as a plain failure.
  std::optional<Outcome> typed;
  handle->call(scripted({{"value", 5}}), [&](Outcome outcome) { typed = std::move(outcome); }, ReplyType::text);
  ASSERT_TRUE(pumpUntil([&] { return typed.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(typed->failure);
  EXPECT_TRUE(std::holds_alternative<StateFailure>(*typed->failure));
  test::stopAndWait(*handle);
}

TEST_F(WorkerHandleTest, OneWayRequestsAndStrayRepliesLeaveNoTrace) {
  auto handle = spawnBody(scriptedBody());
  handle->notify(scripted({{"value", 1}}));  // answered with id -1 by the body: dropped
  EXPECT_EQ(handle->pendingCount(), 0u);
  EXPECT_EQ(handle->nextId(), 0);
  handle->onMessage(WorkerReply::success(41, 1).toJson());  // never used
  handle->onMessage(Json{{"type", "something else"}});
  std::optional<Outcome> got;
  // Also serves as a barrier. The body answers in order, so once this reply is in, the one-way
  // answer sent before it has been through the handle as well and disturbed nothing.
  handle->call(scripted({{"value", "mine"}}), [&](Outcome outcome) { got = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(got->value, "mine");
  test::stopAndWait(*handle);
}

TEST_F(WorkerHandleTest, EventsReachEveryListenerInOrderUntilStop) {
  auto handle = spawnBody(scriptedBody());
  std::vector<Json> first, second;
  handle->listenEvents([&](const WorkerEvent& e) { first.push_back(e.toJson()); });
  const int other = handle->listenEvents([&](const WorkerEvent& e) { second.push_back(e.toJson()); });
  const Json events = {WorkerEvent::socketState(true).toJson(), WorkerEvent::sessionEnded("token_revoked").toJson(),
                       WorkerEvent::workerError("x").toJson()};
  std::optional<Outcome> got;
  // The body posts the events before the reply. Once the call has its outcome, both listeners have
  // heard everything, and no separate wait for the events is needed.
  handle->call(scripted({{"value", nullptr}}, events), [&](Outcome outcome) { got = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(first, std::vector<Json>(events.begin(), events.end()));
  EXPECT_EQ(second, first);

  handle->unlistenEvents(other);
  got.reset();
  handle->call(scripted({{"value", nullptr}}, {WorkerEvent::socketState(false).toJson()}),
               [&](Outcome outcome) { got = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, nullptr, kWaitGuardSeconds));
  // The first listener has its three events and the new one. The second was taken off before that
  // and stays at three.
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(second.size(), 3u);

  test::stopAndWait(*handle);
  // Handed straight to the handle, since the worker is gone. The first listener is still
  // registered, but must hear nothing after the stop.
  handle->onMessage(WorkerEvent::socketState(true).toJson());
  EXPECT_EQ(first.size(), 4u);
}

TEST_F(WorkerHandleTest, StopOfAnAnsweringWorkerNeedsNoWait) {
  std::vector<std::int64_t> seen;
  std::mutex seenMutex;
  auto handle = spawnBody(scriptedBody(true, &seen, &seenMutex));
  std::optional<Outcome> held;
  // This call is still open when the stop begins. It has to end with a failure, or its caller
  // would wait for ever.
  handle->call(makeRequest("held"), [&](Outcome outcome) { held = std::move(outcome); });
  test::stopAndWait(*handle);  // the clock never moves
  EXPECT_TRUE(handle->stopped());
  ASSERT_TRUE(held && held->failure);
  EXPECT_EQ(errorText(*held->failure), "Tiến trình nền đã dừng");
  // The worker's answer also cancels the timer that limits the stop; left in place it would fire
  // later for a handle already stopped.
  EXPECT_EQ(manual.pendingTimers(), 0u);

  // After the stop a call fails at once and a notify goes nowhere.
  std::optional<Outcome> late;
  handle->call(makeRequest("late"), [&](Outcome outcome) { late = std::move(outcome); });
  // Checked without running the loop: after the stop, a call fails before it returns.
  ASSERT_TRUE(late && late->failure);
  EXPECT_TRUE(std::holds_alternative<StateFailure>(*late->failure));
  handle->notify(makeRequest("late"));
  std::lock_guard lock(seenMutex);
  EXPECT_EQ(seen.size(), 2u);  // the held call and the stop request
}

TEST_F(WorkerHandleTest, AWorkerThatNeverAnswersIsEndedAfterThreeSecondsOfTheClock) {
  auto handle = spawnBody(scriptedBody(false));
  std::vector<Outcome> failed;
  for (int i = 0; i < 2; ++i) handle->call(makeRequest("held"), [&](Outcome outcome) { failed.push_back(outcome); });
  bool done = false;
  handle->stop([&] { done = true; });
  // The one timer is the limit on the stop. The two open calls have set none, so a call by itself
  // never times out here.
  ASSERT_EQ(manual.pendingTimers(), 1u);

  manual.advance(WorkerHandle::kStopWaitMs - 1);
  // Runs whatever is due at one millisecond before the limit, so a stop that gave up too early
  // would show below.
  test::drainContext();
  EXPECT_FALSE(done);
  // Open calls are not failed when the stop begins, only when it is complete, so a worker still
  // has that time to answer them.
  EXPECT_TRUE(failed.empty());

  manual.advance(1);
  ASSERT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(failed.size(), 2u);
  for (const auto& outcome : failed) {
    ASSERT_TRUE(outcome.failure);
    EXPECT_TRUE(std::holds_alternative<StateFailure>(*outcome.failure));
    EXPECT_EQ(errorText(*outcome.failure), "Tiến trình nền đã dừng");
  }
  // The failed calls are also forgotten, so a late reply would find nothing to match.
  EXPECT_EQ(handle->pendingCount(), 0u);
}

TEST_F(WorkerHandleTest, ConnectionStateTakesTheAnswerThenEveryEvent) {
  auto handle = spawnBody(scriptedBody());
  // The first question is the handle's call 0; the body answers it only when scripted, so the
  // test answers it through a later notify.
  ConnectionState state(*handle);
  std::vector<bool> heard;
  state.listen([&](bool connected) { heard.push_back(connected); });
  // Before the first answer the state is unknown, which is kept apart from a known false.
  EXPECT_EQ(state.value(), std::nullopt);
  handle->notify(makeRequest("scripted", {{"events", {WorkerReply::success(0, false).toJson()}}}));
  ASSERT_TRUE(pumpUntil([&] { return state.value().has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(state.value(), false);

  handle->notify(makeRequest("scripted", {{"events", {WorkerEvent::socketState(true).toJson()}}}));
  ASSERT_TRUE(pumpUntil([&] { return state.value() == true; }, nullptr, kWaitGuardSeconds));
  // The listener hears the first answer as well as the event after it, in that order.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(manual.pendingTimers(), 0u);  // the answer ended the wait
  test::stopAndWait(*handle);
}

TEST_F(WorkerHandleTest, ConnectionStateGivesUpAfterTwoSecondsAndFollowsEventsAfter) {
  struct Case {
    const char* name;
    std::optional<Json> answer;  // none: never answered
  };
  const Case cases[] = {
      {"no answer", std::nullopt},
      {"a failure", Json{{"error", "Bad state: hỏng"}}},
  };
  for (const auto& c : cases) {
    // Each case needs a new handle: the numbering starts again, and the question asked by the
    // state is call 0, the id used in the replies below.
    auto handle = spawnBody(scriptedBody());
    ConnectionState state(*handle);
    if (c.answer) {
      Json reply = *c.answer;
      reply["type"] = "reply";
      reply["requestId"] = 0;
      handle->notify(makeRequest("scripted", {{"events", {reply}}}));
      // An empty pending list shows that the failure has reached the handle. Only then does the
      // check for an unset value below mean anything.
      ASSERT_TRUE(pumpUntil([&] { return handle->pendingCount() == 0; }, nullptr, kWaitGuardSeconds)) << c.name;
    } else {
      // Nobody answers here, so moving the clock by the whole wait is what ends the question.
      manual.advance(ConnectionState::kFirstValueWaitMs);
      test::drainContext();
    }
    EXPECT_EQ(state.value(), std::nullopt) << c.name;

    // A late answer is ignored; an event is not.
    handle->notify(makeRequest("scripted", {{"events", {WorkerReply::success(0, true).toJson()}}}));
    handle->notify(makeRequest("scripted", {{"events", {WorkerEvent::socketState(false).toJson()}}}));
    ASSERT_TRUE(pumpUntil([&] { return state.value().has_value(); }, nullptr, kWaitGuardSeconds)) << c.name;
    // The late answer says true and the event false, so a true at this point could only come from
    // the answer that has to be ignored.
    EXPECT_EQ(state.value(), false) << c.name;
    test::stopAndWait(*handle);
  }
}

}  // namespace
}  // namespace qv::server
