// The real sync worker on its own thread, with a real encrypted database and the scripted server
// on loopback: admission of API calls, reply kinds end to end, the closed gate, the command loop's
// answers, the stop of a worker stuck in a serial job and the worker's log.
#include "app/server/server_sync_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_client.h"
#include "app/server/server_connection_gate.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"

namespace qv::server {
namespace {

using test::kWaitGuardSeconds;
using test::pumpUntil;
using test::pollUntil;
using test::readLines;
using test::SharedManualClock;

// The scripted rules name the same module with a leading slash, while the worker's log lines show
// it without one, so a change here must be carried into both.
constexpr const char* kTaskModule = "api/v1/app/api-task";

// Wraps a body the way the server answers a success. The client hands its caller the inner "data",
// so envelope({{"n", 3}}) arrives as the value {"n": 3}.
Json envelope(Json data) { return {{"status", "success"}, {"data", std::move(data)}}; }


// Lines of a log file without their times.
std::vector<std::string> logLines(const std::filesystem::path& file) {
  // Each line is cut after its first space, so "<time> I [socket] text" becomes "I [socket] text".
  // A line without a space is kept whole, which makes it visible in a comparison instead of
  // dropping it.
  std::vector<std::string> out;
  for (const auto& line : readLines(file)) {
    const auto space = line.find(' ');
    out.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  return out;
}

// Compares whole lines, so the level, the tag and the text must all match; a part of a line does
// not count.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives each test a running worker, a second connection to the worker's database and a client on
// top of both. Members are built in declaration order and destroyed in reverse, so the clock must
// stay first and the server must stay ahead of the account.
class WorkerLoopTest : public ::testing::Test {
 protected:
  // An empty address means the fixture's own scripted server. Its address can be read here because
  // the server is declared before the account and is therefore already built.
  explicit WorkerLoopTest(std::string baseUrl = "") : account(baseUrl.empty() ? server.baseUrl() : baseUrl) {}
  void SetUp() override {
    handle = test::spawnAndWait(account.start());
    ASSERT_TRUE(handle);
    // A virtual call is fine here, since SetUp runs after the derived fixture is complete; from
    // the constructor the override would not be reached.
    if (waitsForChatStart()) {
      ASSERT_TRUE(test::waitForChatStart(server));
      // Drops the start-up calls from the server's record. Tests below expect exact request counts
      // and read requests by index, so a leftover start-up call would shift them.
      server.reset();
    }
    database = store::connectChatDatabase(account.database->connectPort());
    client.emplace(*database, *handle);
  }
  void TearDown() override {
    // The handle is null when a test has released it or when SetUp failed, as TearDown still runs
    // then. Several tests stop the worker themselves, hence the second check.
    if (handle && !handle->stopped()) test::stopAndWait(*handle);
    database.reset();
  }

  // A worker on a dead server makes no start-up calls to wait for.
  virtual bool waitsForChatStart() const { return true; }

  // Makes an asynchronous call read like a plain one: it sends the action, then pumps the main
  // context until the callback has filled the result. It does not move the manual clock, so a call
  // that is to end by a timer cannot go through here.
  std::optional<Outcome> call(const std::string& action) {
    std::optional<Outcome> result;
    client->call(kTaskModule, action, [&](Outcome outcome) { result = std::move(outcome); });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds)) << action;
    return result;
  }

  // The clock comes before everything that may set a timer on it and outlives all of it. Timers
  // move when a test calls advance, not with real time.
  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  test::TestAccount account;
  std::unique_ptr<WorkerHandle> handle;
  std::unique_ptr<store::ChatDatabase> database;
  std::optional<ApiClient> client;
};

// Six calls may be under way at once. The first six go out and a6 waits; when a0 ends after 200 ms
// its place goes to a6, which is answered at once, long before the 1500 ms of the others. The
// order of callbacks therefore begins 0, 6.
TEST_F(WorkerLoopTest, SevenCallsAtOnceSixReachTheServerAndTheSeventhFollowsTheFirst) {
  // a0 ends first; a1..a5 stay on the server until well after a6 could have run beside them.
  Json rules = Json::array();
  rules.push_back({{"path", "/api/v1/app/api-task"}, {"action", "a0"}, {"delayMs", 200}, {"status", 200},
                   {"body", envelope({{"n", 0}})}});
  for (int i = 1; i < 6; ++i) {
    rules.push_back({{"path", "/api/v1/app/api-task"}, {"action", "a" + std::to_string(i)}, {"delayMs", 1500},
                     {"status", 200}, {"body", envelope({{"n", i}})}});
  }
  rules.push_back({{"path", "/api/v1/app/api-task"}, {"action", "a6"}, {"status", 200}, {"body", envelope({{"n", 6}})}});
  server.script(rules);

  std::vector<std::optional<Outcome>> results(7);
  // Records the order in which callbacks run, apart from the results, which are kept by call
  // number. Only the first two places are checked, because a1 to a5 share one delay and may end in
  // any order.
  std::vector<int> order;
  for (int i = 0; i < 7; ++i) {
    client->call(kTaskModule, "a" + std::to_string(i), [&, i](Outcome outcome) {
      results[i] = std::move(outcome);
      order.push_back(i);
    });
  }
  ASSERT_TRUE(pumpUntil([&] { return order.size() == 7; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 6);
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(results[i]->ok()) << i;
    EXPECT_EQ(results[i]->value, Json({{"n", i}}));
  }
  // Exactly six shows two things: the worker did use all its places, and the seventh call did not
  // slip in beside them.
  EXPECT_EQ(server.stats()["maxInFlight"], 6);
  const Json seen = server.requests();
  ASSERT_EQ(seen.size(), 7u);
  // Requests are listed as they reached the server, so index 6 being a6 shows that it was the last
  // to leave.
  EXPECT_EQ(seen[6]["action"], "a6");
  EXPECT_EQ(seen[6]["headers"]["authorization"], "Bearer tok-legacy-7");
}

TEST_F(WorkerLoopTest, RefusalsAndTimeOutsReachTheCallerWithTheirKinds) {
  server.script(Json::parse(R"([
    {"path": "/api/v1/app/api-task", "action": "invalid", "status": 422, "body": {"message": "Sai dữ liệu"}},
    {"path": "/api/v1/app/api-task", "action": "coded", "status": 200,
     "body": {"status": "success", "code": 404, "message": "Không thấy"}},
    {"path": "/api/v1/app/api-task", "action": "silent", "silent": true}
  ])"));
  auto invalid = call("invalid");
  ASSERT_TRUE(invalid->failure);
  EXPECT_EQ(std::get<ApiFailure>(*invalid->failure), (ApiFailure{"Sai dữ liệu", 422}));
  // The HTTP status is 200 and the body even says "success", yet the code 404 inside the body
  // makes it a refusal. The failure carries that inner code, not the 200.
  auto coded = call("coded");
  ASSERT_TRUE(coded->failure);
  EXPECT_EQ(std::get<ApiFailure>(*coded->failure), (ApiFailure{"Không thấy", 404}));

  std::optional<Outcome> silent;
  // Sent without the call() helper, which would wait for an answer while the manual clock stands
  // still.
  client->call(kTaskModule, "silent", [&](Outcome outcome) { silent = std::move(outcome); });
  // The two refused calls above were requests one and two, so a count of three means that the
  // silent one has arrived.
  ASSERT_TRUE(pollUntil([&] { return server.requests().size() == 3; }, nullptr, kWaitGuardSeconds));
  // The receive timer is armed once the body has left; moving on by its 30 s until it strikes.
  ASSERT_TRUE(pollUntil([&] {
    // An advance made before the timer is armed does not bring it closer, so one single step could
    // come too early and leave the call waiting.
    manual.advance(30'000);
    return silent.has_value();
  }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(silent->failure);
  ASSERT_TRUE(std::holds_alternative<NetworkFailure>(*silent->failure)) << failureDisplayText(*silent->failure);

  // None of these closed the gate: the next call goes out.
  auto next = call("list_tasks");
  // The text after << is evaluated only when the expectation fails, so the empty failure of a
  // successful outcome is not dereferenced.
  EXPECT_TRUE(next->ok()) << failureDisplayText(*next->failure);
}

TEST_F(WorkerLoopTest, SocketConnectsAtStartAndTheLogSaysSoFirst) {
  bool connected = false;
  handle->listenEvents([&](const WorkerEvent& event) {
    if (event.kind == WorkerEventKind::socketState) connected = event.data["connected"].get<bool>();
  });
  // Asks the worker for its present state and waits for the reply. A reply that is missing, failed
  // or not true counts as "not connected".
  const auto askSocketState = [&] {
    std::optional<Outcome> state;
    handle->call(makeRequest(request_kind::kSocketState), [&](Outcome outcome) { state = std::move(outcome); },
                 ReplyType::boolean);
    EXPECT_TRUE(pumpUntil([&] { return state.has_value(); }, nullptr, kWaitGuardSeconds));
    return state && state->ok() && state->value == true;
  };
  // On a busy machine the socket can connect while SetUp still waits for the chat's first calls,
  // before anyone listens; the worker answers and sends events in order, so a "not yet" is followed
  // by the event.
  const bool connectedBefore = askSocketState();
  // If the first answer was yes, the event may have passed before the listener was set, so nothing
  // more is awaited. If it was no, the listener must still see the event.
  ASSERT_TRUE(pumpUntil([&] { return connectedBefore || connected; }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(askSocketState());
  handle->notify(workerLogRequest("warn", "sales", "Đơn chờ gửi"));

  test::stopAndWait(*handle);  // the stop sequence waits for the log
  const auto lines = logLines(account.appLog());
  ASSERT_FALSE(lines.empty());
  // Finds the first line with the socket tag, so any socket message logged ahead of the connection
  // would fail the comparison below.
  const auto socketLine = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.find("[socket]") != std::string::npos; });
  ASSERT_NE(socketLine, lines.end());
  EXPECT_EQ(*socketLine, "I [socket] Đã kết nối máy chủ");
  EXPECT_TRUE(contains(lines, "W [sales] Đơn chờ gửi"));
  const Json sockets = server.sockets();
  ASSERT_FALSE(sockets.empty());
  EXPECT_EQ(sockets[0]["query"]["user_id"], "u7");
}

TEST_F(WorkerLoopTest, TheLoopAnswersUnknownKindsSkipsStrangersAndNeverAnswersOneWayRequests) {
  handle.reset();  // this test talks to the worker over raw ports
  server.script(Json::parse(R"([
    {"path": "/api/v1/app/api-task", "action": "invalid", "status": 422, "body": {"message": "Sai dữ liệu"}},
    {"path": "/api/v1/app/api-task", "action": "later", "delayMs": 300, "status": 200,
     "body": {"status": "success", "data": {"ok": 1}}}
  ])"));
  test::RawWorker worker(account.start());
  ASSERT_TRUE(pumpUntil([&] { return !worker.received.empty(); }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(isWorkerReadyMessage(worker.received[0]));

  // Has a requestId but not the form of an envelope. The worker must pass over it without a reply
  // and go on serving what follows; an answer would show up as id 5 below.
  worker.post({{"type", "not an envelope"}, {"requestId", 5}});
  worker.send(kOneWay, apiRequest("invalid", Json::object(), kTaskModule));
  // A kind the worker does not know is still answered, with a null value and no error, so that its
  // caller is not left waiting.
  worker.send(1, makeRequest("no_such_kind"));
  worker.send(2, makeRequest(request_kind::kDeleteDownloadedFile, {{"path", "/tmp/x"}}));
  worker.send(kOneWay, makeRequest(request_kind::kDeleteDownloadedFile, {{"path", "/tmp/y"}}));
  worker.send(3, apiRequest("later", Json::object(), kTaskModule));
  ASSERT_TRUE(pumpUntil([&] { return worker.hasReply(3); }, nullptr, kWaitGuardSeconds));
  // Sent after reply 3 has come in, so that the stop cannot overtake the delayed call.
  worker.send(4, makeRequest(request_kind::kShutdown));
  ASSERT_TRUE(pumpUntil([&] { return worker.hasReply(4); }, nullptr, kWaitGuardSeconds));

  std::vector<std::int64_t> ids;
  for (const auto& reply : worker.replies()) ids.push_back(reply.requestId);
  // The exact list rules out extra replies as well as missing ones: the stranger and both one-way
  // requests leave no id here.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(worker.replyTo(1).value, nullptr);
  EXPECT_FALSE(worker.replyTo(1).error);
  EXPECT_EQ(worker.replyTo(2).error, "Bad state: Chỉ xoá được tệp trong thư mục dữ liệu của tài khoản");
  EXPECT_FALSE(worker.replyTo(2).isNetworkFailure);
  EXPECT_EQ(worker.replyTo(3).value, Json({{"ok", 1}}));
  EXPECT_FALSE(worker.replyTo(4).error);
  // The one-way failures were served: each is in the log once, and nowhere else.
  const auto lines = logLines(account.appLog());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "W [api] api/v1/app/api-task · invalid: Sai dữ liệu"), 1);
  // Request 2 failed with the same text, yet the count is one and not two: a failure that was sent
  // back to its caller is not written to the log as well.
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "W [worker] delete_downloaded_file: Chỉ xoá được tệp trong thư mục dữ liệu của tài khoản"),
            1);

  // After the stop the command port is closed: nothing more is answered.
  worker.send(5, makeRequest(request_kind::kSocketState));
  test::drainContext();
  EXPECT_FALSE(worker.hasReply(5));
}

// The names are deliberately out of alphabetical order: a container that sorts its keys would send
// alpha before zeta. The action goes ahead of the caller's fields, and id and tokenLoginApp follow
// them.
TEST_F(WorkerLoopTest, AFormCallSendsItsFieldsInTheCallersOrder) {
  std::optional<Outcome> result;
  client->callForm("list_tasks", {{"zeta", "1"}, {"alpha", 2}, {"mid", "x"}},
                   [&](Outcome outcome) { result = std::move(outcome); }, std::string(kTaskModule));
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
  const Json requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["partOrder"], Json::parse(R"(["action", "zeta", "alpha", "mid", "id", "tokenLoginApp"])"));
}

TEST_F(WorkerLoopTest, ConversationTagsAndTheirIntentAreStoredTogether) {
  struct Case {
    Json tags;
    const char* conversation;
  };
  // The empty list matters as much as the filled one: clearing the tags must also leave an intent,
  // with [] as its tags.
  const Case cases[] = {{Json::array({"vip", "mới"}), "c1"}, {Json::array(), "c2"}};
  // The intent queue would send the intents at once; the server holds them, so they stay queued.
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-chat", "silent": true}])"));
  for (const auto& c : cases) {
    std::optional<Outcome> done;
    handle->call(makeRequest(request_kind::kSetConversationTags, {{"conversationId", c.conversation}, {"tags", c.tags}}),
                 [&](Outcome outcome) { done = std::move(outcome); });
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_TRUE(done->ok()) << failureDisplayText(*done->failure);
  }
  std::optional<db::DbOutcome<db::DbRows>> rows;
  // Reads through the fixture's own connection, so the rows must really be in the database and not
  // just in the worker's memory. Sorting by target puts c1 before c2, in step with the cases.
  database->client().query("SELECT kind, target, payload FROM pending_intents ORDER BY target", {},
                           [&](db::DbOutcome<db::DbRows> r) { rows.emplace(std::move(r)); });
  ASSERT_TRUE(pumpUntil([&] { return rows.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(rows->ok()) << rows->error();
  ASSERT_EQ(rows->value().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& row = rows->value()[i];
    EXPECT_EQ(row.text("kind"), "tags");
    EXPECT_EQ(row.text("target"), cases[i].conversation);
    // A missing payload becomes JSON null, which parses and then fails the comparison, instead of
    // a parse error.
    EXPECT_EQ(Json::parse(row.text("payload").value_or("null")), Json({{"tags", cases[i].tags}}));
  }
}

TEST_F(WorkerLoopTest, SettingsAreSavedAndReadThroughTheClient) {
  const auto load = [&](const std::string& key) {
    std::optional<Outcome> read;
    client->loadSetting(key, [&](Outcome outcome) { read = std::move(outcome); });
    EXPECT_TRUE(pumpUntil([&] { return read.has_value(); }, nullptr, kWaitGuardSeconds));
    return read;
  };
  EXPECT_TRUE(load("ui.theme")->value.is_null()) << "a key never written has no value";
  std::optional<Outcome> saved;
  client->saveSetting("ui.theme", "dark", [&](Outcome outcome) { saved = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return saved.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(saved->ok());
  // Nobody waits for this save. The load that follows must still see "light", so a save and a
  // later load have to be served in the order they were sent.
  client->saveSetting("ui.theme", "light");
  EXPECT_EQ(load("ui.theme")->value, "light") << "the later write wins";
}

// The server holds the request of a serial job, so the worker cannot reach the stop request. The
// handle then has to end it by its own timer and settle every call that is still open.
TEST_F(WorkerLoopTest, AWorkerStuckInASerialJobIsEndedThreeSecondsAfterStop) {
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-chat", "silent": true}])"));
  std::optional<Outcome> presets, queued;
  handle->call(makeRequest(request_kind::kTagPresets, {{"conversationId", "c1"}}),
               [&](Outcome outcome) { presets = std::move(outcome); });
  // Served after the stuck job only, so it stays pending.
  handle->call(makeRequest(request_kind::kSocketState), [&](Outcome outcome) { queued = std::move(outcome); });
  // Makes sure that the job is already waiting on the server before the stop is asked for;
  // otherwise the worker might stop in the normal way.
  ASSERT_TRUE(pollUntil([&] { return server.requests().size() == 1; }, nullptr, kWaitGuardSeconds));

  bool stopped = false;
  handle->stop([&] { stopped = true; });
  // One pending timer on the main context is the stop's own, so the advances below measure that
  // wait and nothing else.
  ASSERT_EQ(manual.pendingTimers(g_main_context_default()), 1u);
  // One millisecond short of the limit nothing may happen yet, neither the stop callback nor the
  // failure of the queued call. The single millisecond added afterwards reaches the limit exactly.
  manual.advance(WorkerHandle::kStopWaitMs - 1);
  test::drainContext();
  EXPECT_FALSE(stopped);
  EXPECT_FALSE(queued.has_value());
  manual.advance(1);
  ASSERT_TRUE(pumpUntil([&] { return stopped; }, nullptr, kWaitGuardSeconds));
  // The call being served and the one still queued end alike, with the same text, so no callback
  // is left without an outcome.
  for (auto* outcome : {&presets, &queued}) {
    ASSERT_TRUE(outcome->has_value() && (*outcome)->failure);
    EXPECT_EQ(errorText(*(*outcome)->failure), "Tiến trình nền đã dừng");
  }
}

// Points the worker at a loopback port on which nothing listens, so connections are refused at
// once. The address is not empty, so the account does not use the fixture's scripted server, and
// SetUp must not wait for calls to arrive there.
class DeadServerLoopTest : public WorkerLoopTest {
 protected:
  DeadServerLoopTest() : WorkerLoopTest("http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/") {}
  bool waitsForChatStart() const override { return false; }
};

TEST_F(DeadServerLoopTest, ARefusedConnectionClosesTheGateAndTheNextCallIsRefusedAsANetworkFailure) {
  auto first = call("list_tasks");
  ASSERT_TRUE(first->failure);
  EXPECT_TRUE(std::holds_alternative<NetworkFailure>(*first->failure)) << failureDisplayText(*first->failure);
  // Both failures are of the network kind, so the text tells them apart: the second carries the
  // closed gate's sentence, which means that it was turned away by the gate and not by another
  // connection attempt.
  auto refused = call("list_tasks");
  ASSERT_TRUE(refused->failure);
  ASSERT_TRUE(std::holds_alternative<NetworkFailure>(*refused->failure));
  EXPECT_EQ(errorText(*refused->failure), gateClosedText());

  // The log is read after the stop, because the stop sequence waits until the log is written.
  test::stopAndWait(*handle);
  const auto lines = logLines(account.appLog());
  EXPECT_TRUE(contains(lines, "W [api] Không tới được máy chủ (api/v1/app/api-task · list_tasks) — tạm dừng gọi API, "
                              "tự thử lại khi có mạng"));
}

}  // namespace
}  // namespace qv::server
