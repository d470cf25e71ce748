// Connection supervision and the handling of API requests inside the worker, on the test
// thread with a real log file and a manual clock; the API client is a stand-in that holds each
// call until the test answers it.
#include "app/server/server_supervisor.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_request.h"
#include "app/server/server_chat_api.h"
#include "app/store/store_database.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::server {
namespace {

using test::kWaitGuardSeconds;
using test::pumpUntil;
using test::readLines;

// A status of 0 leaves the response unset, as for a request that got no answer. Any other status
// attaches a response with that status and default values elsewhere, so status 500 with an empty
// message still has something to describe.
HttpError httpError(HttpErrorKind kind, HttpErrorCause cause, std::string message = "", int status = 0) {
  HttpError error{kind, cause, std::move(message), std::nullopt};
  if (status) {
    error.response = HttpResponse{};
    error.response->status = status;
  }
  return error;
}

// The order of the members matters. The manual clock is installed before the log is built, and the
// temporary folder exists before the log opens a file in it; destruction runs the other way, so
// the log is gone before its folder.
class LoggingTest : public ::testing::Test {
 protected:
  // The lines written so far, each without its time.
  std::vector<std::string> lines() {
    bool written = false;
    // The log reports back once its lines are written, so the file is read only after that
    // callback has run. Reading straight away could miss lines still on their way.
    log.whenWritten([&] { written = true; });
    EXPECT_TRUE(pumpUntil([&] { return written; }, nullptr, kWaitGuardSeconds));
    std::vector<std::string> out;
    for (const auto& line : readLines(log.file())) {
      // Only the first space counts: a line "T I [api] x" becomes "I [api] x", with its later
      // spaces kept. A line without a space is kept whole rather than lost.
      const auto space = line.find(' ');
      out.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return out;
  }

  ManualClock manual;
  ScopedClock scoped{manual};
  const qv::test::TempFolder folder{"qv-supervisor"};
  const std::filesystem::path dir = folder.path();
  core::LogFile log{dir, "app.log"};
  ConnectionGate gate;
};

// The supervisor is declared last because it is built from the members above it, and is therefore
// destroyed first. Tests call its methods directly and read the effects from the log, the gate,
// the counters and the recorded events.
class SupervisorTest : public LoggingTest {
 protected:
  test::TestAccount account{"http://127.0.0.1:9/"};
  std::unique_ptr<store::ChatDatabase> database = store::connectChatDatabase(account.database->connectPort());
  SessionKeeper keeper{account.session, {}};
  std::unique_ptr<ChatApi> api = ChatApi::create(keeper);
  chat::OutboxSender outbox{{*database, *api, {}, log, {}, [] { return false; }, {}, "", ""}};
  chat::IntentQueue intents{{*database, *api, [] { return false; }, {}, log, {}}};
  chat::MediaDownloader downloader;
  chat::AvatarCache avatars;
  // Read through a callback at the moment the supervisor asks, so a test can change the socket's
  // state between two calls.
  bool socketConnected = false;
  int reconnects = 0;
  // Events are kept as JSON so that whole sequences can be compared with the ones a test builds
  // through toJson().
  std::vector<Json> events;
  ConnectionSupervisor supervisor{ConnectionSupervisor::Parts{
      gate, log, outbox, intents, downloader, avatars, [this] { return socketConnected; },
      [this] { ++reconnects; }, [this](const WorkerEvent& event) { events.push_back(event.toJson()); }}};
};

TEST_F(SupervisorTest, FirstConnectionLogsConnectedSweepsAvatarsAndReopensTheGateSilently) {
  // The gate has a failure against it before the first connection, so the connection has something
  // to reopen.
  gate.markFailure();
  supervisor.onConnectionChanged(true);
  EXPECT_FALSE(gate.closed());
  EXPECT_EQ(events, std::vector<Json>{WorkerEvent::socketState(true).toJson()});
  // Comparing the whole log, not just looking for one line, is what proves the silence: a message
  // about the gate would make a second entry.
  EXPECT_EQ(lines(), std::vector<std::string>{"I [socket] Đã kết nối máy chủ"});
  EXPECT_EQ(avatars.sweeps(), 1);
  EXPECT_EQ(downloader.resumes(), 1);
}

TEST_F(SupervisorTest, AReconnectionReportsTheWholeSecondsAndSweepsAtMostOnceInFiveMinutes) {
  supervisor.onConnectionChanged(true);
  manual.advance(10'000);
  supervisor.onConnectionChanged(false);
  EXPECT_EQ(supervisor.disconnectedAt(), manual.nowMillis());
  // The 75,600 ms without a connection must be reported as 75 seconds: the fraction is cut off,
  // not rounded up to 76.
  manual.advance(75'600);
  supervisor.onConnectionChanged(true);
  manual.advance(60'000);
  supervisor.onConnectionChanged(false);
  manual.advance(1'000);
  supervisor.onConnectionChanged(true);
  EXPECT_EQ(avatars.sweeps(), 1);  // 146.6 s after the first sweep

  // Time passes while connected, then the connection drops and returns at the same instant. The
  // sweep is due because its interval runs from the previous sweep, not from the disconnection,
  // and the reported outage is 0 seconds.
  manual.advance(ConnectionSupervisor::kAvatarSweepIntervalMs);
  supervisor.onConnectionChanged(false);
  supervisor.onConnectionChanged(true);
  EXPECT_EQ(avatars.sweeps(), 2);

  const auto written = lines();
  // Seven changes of connection give one line each. Odd indexes are the losses, even ones the
  // connections, and only index 0 has the wording of a first connection.
  ASSERT_EQ(written.size(), 7u);
  EXPECT_EQ(written[0], "I [socket] Đã kết nối máy chủ");
  EXPECT_EQ(written[1], "W [socket] Mất kết nối máy chủ — vẫn xem được dữ liệu trên máy");
  EXPECT_EQ(written[2], "I [socket] Đã nối lại sau 75 giây mất kết nối");
  EXPECT_EQ(written[4], "I [socket] Đã nối lại sau 1 giây mất kết nối");
  EXPECT_EQ(written[6], "I [socket] Đã nối lại sau 0 giây mất kết nối");
  std::vector<Json> states;
  for (bool connected : {true, false, true, false, true, false, true}) {
    states.push_back(WorkerEvent::socketState(connected).toJson());
  }
  EXPECT_EQ(events, states);
}

TEST_F(SupervisorTest, ASuccessfulAnswerReopensAClosedGateWithOneLineAndWakesAnIdleSocket) {
  supervisor.onApiResponded();  // open gate, idle socket
  EXPECT_EQ(reconnects, 1);
  // Two failures are recorded so that the zero expected below shows a full reset of the count, not
  // one step down.
  gate.markFailure();
  gate.markFailure();
  // With the socket connected, the next answers must not ask for another reconnection, so the
  // counter stays at the 1 from the first call.
  socketConnected = true;
  supervisor.onApiResponded();
  // The second answer finds the gate already open and writes nothing, which the single expected
  // log line confirms.
  supervisor.onApiResponded();
  EXPECT_FALSE(gate.closed());
  EXPECT_EQ(gate.failures(), 0);
  EXPECT_EQ(reconnects, 1);
  EXPECT_EQ(lines(), std::vector<std::string>{"I [api] Máy chủ phản hồi lại — tiếp tục gọi API"});
}

TEST_F(SupervisorTest, WorkerErrorsAreWarningsWhenTheNetworkFailedAndErrorsOtherwise) {
  // Each failure is paired with its complete log line, so the level, the prefix and the
  // description are checked together.
  struct Case {
    Failure failure;
    std::string line;  // without the time
  };
  // Network failures get level W and a prefix saying the server was not reached; the rest get
  // level E and the bare description. A receive time-out without a message repeats its kind,
  // giving "receiveTimeout — receiveTimeout", while an empty message with status 500 gives "HTTP
  // 500".
  const Case cases[] = {
      {httpError(HttpErrorKind::Connection, HttpErrorCause::Socket, "Connection refused"),
       "W [worker] Không tới được máy chủ: connectionError — Connection refused"},
      {httpError(HttpErrorKind::ReceiveTimeout, HttpErrorCause::Socket),
       "W [worker] Không tới được máy chủ: receiveTimeout — receiveTimeout"},
      {httpError(HttpErrorKind::Unknown, HttpErrorCause::Protocol, "bad header"),
       "W [worker] Không tới được máy chủ: unknown — bad header"},
      {SocketFailure{"mất mạng"}, "W [worker] Không tới được máy chủ: SocketException: mất mạng"},
      {httpError(HttpErrorKind::BadResponse, HttpErrorCause::None, "", 500), "E [worker] badResponse — HTTP 500"},
      {StateFailure{"hỏng"}, "E [worker] Bad state: hỏng"},
      {ApiFailure{"Từ chối", 403}, "E [worker] Từ chối"},
  };
  for (const auto& c : cases) supervisor.reportWorkerError(c.failure);
  const auto written = lines();
  // A fatal check, because the loop below indexes the written lines by case number.
  ASSERT_EQ(written.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(written[i], cases[i].line);
    ASSERT_EQ(events[i]["event"], "worker_error");
    // The event carries the description alone: the level and the prefix about the unreachable
    // server belong to the log line.
    EXPECT_EQ(events[i]["data"]["text"], describeWorkerError(cases[i].failure));
  }
}

TEST(WorkerFailureKinds, TheGateAndTheLogCountDifferentFailuresAsNetworkFailures) {
  // The two flags are the expected answers of two separate predicates: one decides whether a
  // failure counts against the gate, the other whether the log treats it as a network failure.
  struct Case {
    const char* name;
    Failure failure;
    bool gate;
    bool log;
  };
  // In these cases whatever counts for the gate also counts for the log, but not the reverse: send
  // and receive time-outs count only for the log. For the unknown kind the cause decides: socket
  // counts for both, protocol for the log only, none for neither. A bad certificate counts for
  // neither, even with a socket cause.
  const Case cases[] = {
      {"socket", SocketFailure{"x"}, true, true},
      {"connection", httpError(HttpErrorKind::Connection, HttpErrorCause::Socket), true, true},
      {"connect time-out", httpError(HttpErrorKind::ConnectionTimeout, HttpErrorCause::Socket), true, true},
      {"unknown, socket", httpError(HttpErrorKind::Unknown, HttpErrorCause::Socket), true, true},
      {"send time-out", httpError(HttpErrorKind::SendTimeout, HttpErrorCause::Socket), false, true},
      {"receive time-out", httpError(HttpErrorKind::ReceiveTimeout, HttpErrorCause::Socket), false, true},
      {"unknown, protocol", httpError(HttpErrorKind::Unknown, HttpErrorCause::Protocol), false, true},
      {"session ended", httpError(HttpErrorKind::Unknown, HttpErrorCause::None, "", 401), false, false},
      {"answered 500", httpError(HttpErrorKind::BadResponse, HttpErrorCause::None, "", 500), false, false},
      {"certificate", httpError(HttpErrorKind::BadCertificate, HttpErrorCause::Socket), false, false},
      {"api", ApiFailure{"x", 404}, false, false},
      {"state", StateFailure{"x"}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isGateNetworkFailure(c.failure), c.gate) << c.name;
    EXPECT_EQ(isLogNetworkFailure(c.failure), c.log) << c.name;
  }
}

TEST(WorkerFailureText, HttpErrorsNameTheirKindPlaceAndFirstDetail) {
  HttpError refused = httpError(HttpErrorKind::Connection, HttpErrorCause::Socket, "could not connect");
  // Both a message and a cause text are set here, and the expected text shows that the cause text
  // wins.
  refused.causeText = "Connection refused";
  refused.requestUrl = "https://chat.example.vn:8443/api/v1/app/api-task?token=<redacted>";
  // Without a cause text the message is the detail.
  HttpError timedOut = httpError(HttpErrorKind::ReceiveTimeout, HttpErrorCause::Socket, "receive time-out after 30 ms");
  timedOut.requestUrl = "http://10.0.0.5/api/v1/app/api-chat";
  struct Case {
    Failure failure;
    std::string text;
  };
  // The place is host and path only: scheme, port 8443 and the query are dropped. With no URL the
  // place is left out. With both texts empty the status is used, as in "HTTP 502", and without a
  // status the name of the kind is repeated, as in "cancel — cancel".
  const Case cases[] = {
      {refused, "connectionError chat.example.vn/api/v1/app/api-task — Connection refused"},
      {timedOut, "receiveTimeout 10.0.0.5/api/v1/app/api-chat — receive time-out after 30 ms"},
      {httpError(HttpErrorKind::BadResponse, HttpErrorCause::None, "", 502), "badResponse — HTTP 502"},
      {httpError(HttpErrorKind::Cancelled, HttpErrorCause::None), "cancel — cancel"},
      {StateFailure{"x"}, "Bad state: x"},
  };
  for (const Case& c : cases) EXPECT_EQ(describeWorkerError(c.failure), c.text);
}

TEST_F(SupervisorTest, AFailedRequestIsLoggedWithItsHostPathAndCause) {
  qv::test::TestServer server;
  // The server drops the connection instead of answering, so the error comes from the real HTTP
  // client and not from a hand-filled struct.
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "hangUp": true}])"));
  HttpClient client;
  HttpRequest request;
  request.method = "POST";
  // The query is there to be left out: the expected log line below ends its address at "api-task".
  request.url = server.url("api/v1/app/api-task?tokenLoginApp=secret");
  request.body = HttpBody::ofJson({{"action", "list_tasks"}});
  std::optional<HttpResult> result;
  client.send(request, [&](HttpResult r) { result = std::move(r); });
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_FALSE(result->ok());
  const HttpError& error = *result->error;
  ASSERT_EQ(error.kind, HttpErrorKind::Connection);
  // The wording of the cause comes from the running system, so the expected line is put together
  // from it; this check makes sure there is a cause to look for.
  ASSERT_FALSE(error.causeText.empty());

  supervisor.reportWorkerError(error);

  EXPECT_EQ(lines(), std::vector<std::string>{"W [worker] Không tới được máy chủ: connectionError 127.0.0.1/api/v1/app/"
                                              "api-task — " + error.causeText});
}

// handleApiRequest with an API client that holds every call until the test answers it.
class ApiRequestTest : public LoggingTest {
 protected:
  struct Sent {
    std::string action;
    std::optional<std::string> modulePath;
    bool json = true;
    Json params;
    OutcomeCallback done;
  };

  void request(const std::string& action, std::optional<std::string> modulePath = "api/v1/app/api-task") {
    // The slot is made before the call because a closed gate answers inside handleApiRequest, and
    // the callback needs a place to write. An empty slot afterwards means no answer came.
    const std::size_t index = results.size();
    results.emplace_back();
    handleApiRequest(context, apiRequest(action, {{"k", action}}, std::move(modulePath)),
                     [this, index](Outcome outcome) { results[index] = std::move(outcome); });
  }
  void answer(std::size_t index, Outcome outcome) {
    // The callback is moved out before it runs, because ending one call can start a waiting one,
    // which appends to the same vector and may move its elements in memory.
    auto done = std::move(sent.at(index).done);
    done(std::move(outcome));
  }

  WorkerLoopState loop;
  // Stands for the life of the worker's state; the last test ends it while a call is still held.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::vector<Sent> sent;
  std::deque<std::optional<Outcome>> results;
  ApiRequestContext context{gate, loop, log,
                            [this](const std::string& action, const Json& params, bool json,
                                   const std::optional<std::string>& modulePath, OutcomeCallback done) {
                              sent.push_back({action, modulePath, json, params, std::move(done)});
                            },
                            alive};
};

TEST_F(ApiRequestTest, AtMostSixCallsRunAndTheSeventhStartsWhenTheFirstEndsEvenByFailing) {
  for (int i = 0; i < 7; ++i) request("a" + std::to_string(i));
  // With seven requests made at once, a0 to a5 reach the client and a6 waits.
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(loop.inFlight(), 6);
  EXPECT_EQ(loop.waiting(), 1u);
  EXPECT_EQ(sent[0].params, Json({{"k", "a0"}}));
  EXPECT_EQ(sent[0].modulePath, "api/v1/app/api-task");

  // A failure must free the place just as a success does. a6 starts within this call, so six are
  // in flight again as soon as it returns.
  answer(0, Outcome::failed(ApiFailure{"Từ chối", 403}));
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[6].action, "a6");
  EXPECT_EQ(loop.inFlight(), 6);
  ASSERT_TRUE(results[0] && results[0]->failure);
  // Starts at 1 because the callback of call 0 has already been used up. Index 6 is the request
  // that had to wait.
  for (std::size_t i = 1; i < 7; ++i) answer(i, Outcome::of({{"n", static_cast<int>(i)}}));
  EXPECT_EQ(loop.inFlight(), 0);
  EXPECT_EQ(results[6]->value, Json({{"n", 6}}));
  // Only the failed call leaves a line; the six successes write nothing.
  EXPECT_EQ(lines(), std::vector<std::string>{"W [api] api/v1/app/api-task · a0: Từ chối"});
}

TEST_F(ApiRequestTest, ANetworkFailureClosesTheGateWhichThenRefusesWithoutCounting) {
  // Without a module path the log names the call "api-chat · first", as the expected line below
  // shows.
  request("first", std::nullopt);
  answer(0, Outcome::failed(httpError(HttpErrorKind::Connection, HttpErrorCause::Socket, "refused")));
  EXPECT_TRUE(gate.closed());
  EXPECT_EQ(gate.failures(), 1);

  // Still inside the first 2 s interval, so the next request is refused without reaching the
  // client.
  manual.advance(1'000);
  request("refused");
  ASSERT_TRUE(results[1] && results[1]->failure);
  EXPECT_TRUE(std::holds_alternative<SocketFailure>(*results[1]->failure));
  EXPECT_EQ(errorText(*results[1]->failure), gateClosedText());
  EXPECT_EQ(sent.size(), 1u);
  // The refusal is itself a socket failure, a kind that counts for the gate, yet the count stays
  // at 1. Otherwise each refused request would add to it.
  EXPECT_EQ(gate.failures(), 1);

  manual.advance(1'500);  // past the first 2 s interval: this one is the probe
  request("probe");
  ASSERT_EQ(sent.size(), 2u);
  answer(1, Outcome::failed(httpError(HttpErrorKind::ConnectionTimeout, HttpErrorCause::Socket)));
  EXPECT_EQ(gate.failures(), 2);
  // A receive time-out is answered to the caller but does not count for the gate.
  manual.advance(4'000);
  request("slow");
  answer(2, Outcome::failed(httpError(HttpErrorKind::ReceiveTimeout, HttpErrorCause::Socket, "after 30000 ms")));
  EXPECT_EQ(gate.failures(), 2);
  EXPECT_EQ(loop.inFlight(), 0);

  const auto written = lines();
  // Four requests leave two lines: the one that closed the gate and the receive time-out. The
  // refusal and the failed probe add none, so an outage does not fill the log.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], "W [api] Không tới được máy chủ (api-chat · first) — tạm dừng gọi API, tự thử lại khi có mạng");
  EXPECT_EQ(written[1], "W [api] api/v1/app/api-task · slow: receive time-out: after 30000 ms");
}

TEST_F(ApiRequestTest, AnswersAfterTheWorkerStateIsGoneAreDropped) {
  request("late");
  *alive = false;
  // The flag is cleared and the test's own reference dropped while the call is still held, so the
  // answer below arrives after its owner.
  alive.reset();
  answer(0, Outcome::of(Json::object()));
  EXPECT_FALSE(results[0].has_value());
}

}  // namespace
}  // namespace qv::server
