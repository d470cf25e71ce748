// Requests against the scripted server on loopback: bodies and headers as they arrive, statuses,
// time-outs, refused connections, cancellation and where callbacks run.
#include <gio/gio.h>

#include <thread>

#include "platform/clock/platform_clock.h"
#include "platform/worker/platform_worker.h"
#include "tests/platform/http/platform_http_test_support.h"

namespace qv::test {
namespace {

// The server records header names in lower case, so the checks on the request use "x-lang" for
// what was set as "X-Lang". The accented text in the filter shows that UTF-8 survives the trip.
TEST_F(HttpTest, JsonBodyAndHeadersArriveAndTheAnswerComesBack) {
  Json body{{"action", "list_tasks"}, {"page", 2}, {"filter", {{"q", "báo cáo"}, {"done", false}}}};
  HttpRequest request = post(server.url("api/v1/app/api-task"), HttpBody::ofJson(body));
  request.headers.set("Authorization", "Bearer secret-token");
  request.headers.set("X-Lang", "vi");
  request.headers.set("Accept", "application/json");

  HttpResult result = run(request);

  ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
  EXPECT_EQ(result.response.status, 200);
  EXPECT_EQ(result.response.headers.get("content-type"), "application/json");
  // The server picks its answer by the action in the body, so the expected JSON is read from the
  // fixture named after "list_tasks".
  Json expected = Json::parse(readFile(TestServer::fixturesDir() + "/api-task/list_tasks.json"));
  EXPECT_EQ(result.response.json(), expected);

  Json seen = server.requests();
  // Also guards the seen[0] lookups below, which need at least one recorded request.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["method"], "POST");
  EXPECT_EQ(seen[0]["path"], "/api/v1/app/api-task");
  EXPECT_EQ(seen[0]["body"], body);
  EXPECT_EQ(seen[0]["headers"]["authorization"], "Bearer secret-token");
  EXPECT_EQ(seen[0]["headers"]["x-lang"], "vi");
  EXPECT_EQ(seen[0]["headers"]["accept"], "application/json");
  EXPECT_EQ(seen[0]["headers"]["content-type"], "application/json");
}

TEST_F(HttpTest, MultipartFieldsAndFilesArriveIntactInOrder) {
  std::string big;
  // The upper bound is exclusive, so this gives bytes from 0 to 255, zero bytes included. A client
  // that treated the file as text would damage it.
  for (int i = 0; i < 300'000; ++i) big.push_back(static_cast<char>(g_random_int_range(0, 256)));
  // The line that starts with "--" looks like a multipart delimiter, and CRLF comes before it as
  // it would before a real one. The part must not be split there.
  std::string small = "xin chào\r\n--not-a-boundary\r\n";
  writeFile(scratch + "/ảnh lớn.bin", big);
  writeFile(scratch + "/ghi chú.txt", small);

  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  // The first file gives an empty name, so the last part of its path is used. The second overrides
  // its name but gives no type, and so is sent as application/octet-stream.
  HttpRequest request = post(server.url("api/v1/app/api-task"),
                             HttpBody::ofParts({HttpPart::text("action", "upload_files"),
                                                HttpPart::text("note", "dòng \"một\""),
                                                HttpPart::file("files", scratch + "/ảnh lớn.bin", "", "image/png"),
                                                HttpPart::file("files", scratch + "/ghi chú.txt", "renamed.txt")}));
  request.onUploadProgress = [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); };

  HttpResult result = run(request);

  ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
  Json seen = server.requests().at(0);
  // Both files share one field name, so the order of the parts is all that tells the receiver
  // which is which.
  EXPECT_EQ(seen["partOrder"], Json::parse(R"(["action", "note", "files", "files"])"));
  EXPECT_EQ(seen["fields"], Json::parse(R"([{"name": "action", "value": "upload_files"},
                                            {"name": "note", "value": "dòng \"một\""}])"));
  ASSERT_EQ(seen["files"].size(), 2u);
  EXPECT_EQ(seen["files"][0]["filename"], "ảnh lớn.bin");
  EXPECT_EQ(seen["files"][0]["contentType"], "image/png");
  EXPECT_EQ(seen["files"][0]["size"], big.size());
  // The server reports a digest and not the content, so 300,000 bytes can be compared through a
  // short string.
  EXPECT_EQ(seen["files"][0]["sha256"], sha256(big));
  EXPECT_EQ(seen["files"][1]["filename"], "renamed.txt");
  EXPECT_EQ(seen["files"][1]["contentType"], "application/octet-stream");
  EXPECT_EQ(seen["files"][1]["sha256"], sha256(small));

  // Progress grows to the whole body, whose length the server was told up front.
  ASSERT_FALSE(progress.empty());
  std::int64_t total = std::stoll(seen["headers"]["content-length"].get<std::string>());
  EXPECT_EQ(progress.back(), std::make_pair(total, total));
  // Strictly greater: a count reported twice fails just as a falling one does.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);
}

TEST_F(HttpTest, AMissingUploadFileFailsBeforeAnythingIsSent) {
  HttpResult result = run(post(server.url("api/v1/app/api-task"),
                               HttpBody::ofParts({HttpPart::file("file", scratch + "/absent.pdf")})));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->kind, HttpErrorKind::Unknown);
  // The kind says only Unknown; the cause is what tells the caller that a local file was the
  // problem.
  EXPECT_EQ(result.error->cause, HttpErrorCause::File);
  EXPECT_FALSE(result.error->isNetworkFailure());
  // The unreadable file must be noticed before the request goes out, so that the server never sees
  // half a form.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpTest, StatusesAndBodiesComeBack) {
  struct Case {
    const char* name;
    Json rule;
    bool acceptEvery;
    bool ok;
    int status;
    // Compared as exact text. A rule body given as JSON comes back in compact form, as in
    // {"code":"token_revoked"}, and one given as a string comes back as it was.
    std::string body;
  };
  const std::vector<Case> cases = {
      {"422 with a JSON message", {{"status", 422}, {"body", {{"message", "Thiếu tên"}}}}, false, false, 422,
       R"({"message":"Thiếu tên"})"},
      {"404 page of text", {{"status", 404}, {"body", "<h1>Not Found</h1>"}}, false, false, 404, "<h1>Not Found</h1>"},
      {"500", {{"status", 500}, {"body", {{"status", "error"}}}}, false, false, 500, R"({"status":"error"})"},
      {"401 accepted by the status filter", {{"status", 401}, {"body", {{"code", "token_revoked"}}}}, true, true, 401,
       R"({"code":"token_revoked"})"},
      {"201 is success", {{"status", 201}, {"body", Json::object()}}, false, true, 201, "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the case is const and the path still has to be added.
    Json rule = c.rule;
    rule["path"] = "/api/v1/app/api-task";
    server.script(Json::array({rule}));
    HttpRequest request = post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "x"}}));
    // With this set the 401 case ends as a success and the caller reads the status itself. Without
    // it the 422, 404 and 500 answers become BadResponse errors.
    request.acceptEveryStatus = c.acceptEvery;
    HttpResult result = run(request);
    if (c.ok) {
      ASSERT_TRUE(result.ok());
      EXPECT_EQ(result.response.status, c.status);
      EXPECT_EQ(result.response.body, c.body);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error->kind, HttpErrorKind::BadResponse);
      EXPECT_FALSE(result.error->isNetworkFailure());
      EXPECT_EQ(result.error->status(), c.status);
      // A refused status keeps its whole response inside the error, so callers can still read the
      // server's message.
      EXPECT_EQ(result.error->response->body, c.body);
    }
  }
}

TEST_F(HttpTest, AnAnswerHeaderComesBack) {
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-x", "status": 429, "headers": {"Retry-After": "120"}}])"));
  HttpResult result = run(post(server.url("api/v1/app/api-x"), HttpBody::ofJson({{"action", "x"}})));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->status(), 429);
  // Scripted as "Retry-After" and asked for in lower case: the lookup ignores case.
  EXPECT_EQ(result.error->response->headers.get("retry-after"), "120");
}

TEST_F(HttpTest, ARedirectKeepsCredentialsOnlyWithinTheOrigin) {
  // Another port of the same host is another origin: a second server listens there.
  TestServer otherPort;
  struct Case {
    const char* name;
    std::string host;
    // A reference and not a copy, because the check below compares its address with that of the
    // fixture's server.
    TestServer& target;
    bool keepsToken;
  };
  const std::vector<Case> cases = {{"same origin", "127.0.0.1", server, true},
                                   {"another host", "localhost", server, false},
                                   {"another port", "127.0.0.1", otherPort, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both servers are emptied for each case; otherwise the request counts below would add up
    // across cases.
    server.reset();
    otherPort.reset();
    std::string location = "http://" + c.host + ":" + std::to_string(c.target.port()) + "/files/sample.txt";
    server.script(Json::array({{{"path", "/moved"}, {"status", 302}, {"headers", {{"Location", location}}}}}));
    HttpRequest request = get(server.url("moved"));
    request.headers.set("Authorization", "Bearer secret-token");
    request.headers.set("X-Token", "secret-token");
    request.headers.set("X-Lang", "vi");
    HttpResult result = run(request);
    ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
    Json seen = c.target.requests();
    // On the fixture's server both the first request and the redirected one are recorded, which
    // makes 2. The other server sees only the redirected one.
    ASSERT_EQ(seen.size(), &c.target == &server ? 2u : 1u);
    const Json& redirected = seen.back();
    EXPECT_EQ(redirected["path"], "/files/sample.txt");
    // Ordinary headers follow the redirect everywhere; only those that carry credentials are
    // dropped.
    EXPECT_EQ(redirected["headers"]["x-lang"], "vi");
    EXPECT_EQ(redirected["headers"].contains("authorization"), c.keepsToken);
    // X-Token is not a standard credential header, so the client has to treat it as one by a rule
    // of its own.
    EXPECT_EQ(redirected["headers"].contains("x-token"), c.keepsToken);
  }
}

TEST_F(HttpTest, ARequestThatRefusesRedirectsGetsTheRedirectItself) {
  const std::string location = "http://localhost:" + std::to_string(server.port()) + "/files/sample.txt";
  server.script(Json::array({{{"path", "/moved"}, {"status", 302}, {"headers", {{"Location", location}}}}}));
  HttpRequest request = get(server.url("moved"));
  request.followRedirects = false;
  // With every status accepted, ok() says nothing about the status, so the 302 is checked
  // separately below.
  request.acceptEveryStatus = true;
  HttpResult result = run(request);
  ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
  EXPECT_EQ(result.response.status, 302);
  EXPECT_EQ(server.requests().size(), 1u) << "the other host is never asked";
}

TEST_F(HttpTest, CallsOneAfterAnotherShareOneConnection) {
  for (int i = 0; i < 3; ++i) {
    HttpResult result = run(post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "x"}})));
    // Any answer will do here, even an error status. What matters is that the server replied, so
    // that there is a connection to keep.
    ASSERT_TRUE(result.ok() || result.error->status() != 0);
  }
  Json seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  // remotePort is the client's end of the connection as the server sees it. The same port in each
  // request means that the same connection was used.
  EXPECT_EQ(seen[1]["remotePort"], seen[0]["remotePort"]);
  EXPECT_EQ(seen[2]["remotePort"], seen[0]["remotePort"]);
}

// When a kept connection breaks, the client cannot know whether the server had already acted on
// the request. Sending a POST, PUT or DELETE again could therefore do the work twice, while a GET
// can be repeated without that effect.
TEST_F(HttpTest, ARequestCutOffOnAKeptConnectionIsSentOnceUnlessItIsAGet) {
  writeFile(scratch + "/note.txt", "ghi chú");
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    HttpBody body;
    bool sentAgain;
  };
  const std::vector<Case> cases = {
      {"POST with JSON", "POST", "/api/v1/app/api-task", HttpBody::ofJson({{"action", "list_tasks"}}), false},
      {"POST with a form", "POST", "/api/v1/app/api-task",
       HttpBody::ofParts({HttpPart::text("action", "list_tasks"), HttpPart::file("file", scratch + "/note.txt")}),
       false},
      {"PUT", "PUT", "/api/v1/app/api-task", HttpBody::ofJson({{"action", "list_tasks"}}), false},
      {"DELETE", "DELETE", "/api/v1/app/api-task", {}, false},
      {"GET", "GET", "/files/sample.txt", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A first answered call leaves a kept-alive connection for the next one to reuse.
    ASSERT_TRUE(run(get(server.url("files/sample.txt"))).ok());
    const Json keptPort = server.requests().back()["remotePort"];
    // Forgets the warm-up call, so that seen[0] below is the request under test.
    server.reset();
    // Only the first matching request is hung up on, so a GET that is sent again gets its normal
    // answer.
    server.script(Json::array({{{"path", c.path}, {"hangUp", true}, {"times", 1}}}));
    HttpRequest request;
    request.method = c.method;
    request.url = server.url(c.path);
    request.body = c.body;

    HttpResult result = run(request);

    Json seen = server.requests();
    ASSERT_FALSE(seen.empty());
    // On a new connection the case would prove nothing about kept ones, so reuse is checked first.
    EXPECT_EQ(seen[0]["remotePort"], keptPort) << "the connection was not reused";
    if (c.sentAgain) {
      EXPECT_TRUE(result.ok()) << describeHttpError(*result.error);
      // Two records: the GET that was cut off and the one that was sent again.
      EXPECT_EQ(seen.size(), 2u);
      continue;
    }
    EXPECT_EQ(seen.size(), 1u);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, HttpErrorKind::Connection) << describeHttpError(*result.error);
    EXPECT_TRUE(result.error->isNetworkFailure());
  }
}

TEST_F(HttpTest, ASilentRouteTimesOutAsANetworkFailure) {
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "silent": true}])"));
  HttpRequest request = post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "x"}}));
  // This test waits in real time, so the limit is kept short.
  request.receiveTimeoutMs = 200;
  HttpResult result = run(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->kind, HttpErrorKind::ReceiveTimeout);
  EXPECT_TRUE(result.error->isNetworkFailure());
}

TEST_F(HttpTest, TheReceiveTimeOutRunsOnTheInjectedClock) {
  ManualClock manual;
  ScopedClock scoped(manual);
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "silent": true}])"));
  // With no connect or send limit, the only timer is the receive one, armed once the request left.
  HttpRequest request = post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "x"}}));
  // Switched off so that no other timer can satisfy the pendingTimers() wait below.
  request.connectTimeoutMs = 0;
  request.receiveTimeoutMs = 30'000;
  std::optional<HttpResult> result;
  http().send(request, [&](HttpResult r) { result = std::move(r); });
  awaitRecorded(1);
  // The server may record the request before the client has armed its timer. Moving the clock
  // earlier would leave the new timer a full 30 seconds still to run.
  ASSERT_TRUE(pumpUntil([&] { return manual.pendingTimers() > 0; }));

  // One millisecond short of the limit. The second step brings the total to exactly 30,000, so the
  // test pins the boundary and not just a rough delay.
  manual.advance(29'999);
  // Gives a time-out that fired too early the chance to reach the callback; without it the check
  // below could pass too soon.
  drainContext();
  EXPECT_FALSE(result.has_value());

  manual.advance(1);
  HttpResult done = awaitSlot(result);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error->kind, HttpErrorKind::ReceiveTimeout);
}

TEST_F(HttpTest, ARefusedPortIsANetworkFailure) {
  // A port that was free a moment ago: bind, read it, close.
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 asks the system to choose a free one, which is then read back from the bound socket.
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  ASSERT_TRUE(g_socket_bind(socket, any, TRUE, nullptr));
  // The call returns a reference that the caller owns, so it is released below with the others.
  auto* bound = G_INET_SOCKET_ADDRESS(g_socket_get_local_address(socket, nullptr));
  int port = g_inet_socket_address_get_port(bound);
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);

  HttpResult result = run(get("http://127.0.0.1:" + std::to_string(port) + "/api"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->kind, HttpErrorKind::Connection);
  // The cause tells a refused socket apart from other failures of the same Connection kind.
  EXPECT_EQ(result.error->cause, HttpErrorCause::Socket);
  EXPECT_TRUE(result.error->isNetworkFailure());
}

TEST_F(HttpTest, AnInvalidUrlFailsOnALaterTurn) {
  std::optional<HttpResult> result;
  http().send(get("not a url"), [&](HttpResult r) { result = std::move(r); });
  // Nothing has pumped the main context since send(), so even an error known at once must not call
  // back from inside it. Callers can rely on having the handle before the result.
  EXPECT_FALSE(result.has_value());
  HttpResult done = awaitSlot(result);
  EXPECT_EQ(done.error->kind, HttpErrorKind::Unknown);
}

TEST_F(HttpTest, CancellingAWaitingRequestEndsItAsCancelled) {
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "silent": true}])"));
  std::optional<HttpResult> result;
  HttpRequestHandle handle =
      http().send(post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "x"}})),
                  [&](HttpResult r) { result = std::move(r); });
  // Makes sure that the request is really waiting at the server; an earlier cancel would test a
  // request that had not yet left.
  awaitRecorded(1);
  handle.cancel();
  HttpResult done = awaitSlot(result);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error->kind, HttpErrorKind::Cancelled);
  EXPECT_FALSE(done.error->isNetworkFailure());
  // By the time the callback has run, the client must no longer count the request as in flight.
  EXPECT_EQ(http().inFlight(), 0u);
  handle.cancel();  // after the end: nothing happens
}

TEST_F(HttpTest, ADestroyedClientRunsNoCallback) {
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "delayMs": 100}])"));
  bool called = false;
  // The returned handle is dropped at once and the request still reaches the server: letting go of
  // a handle does not cancel.
  http().send(post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "list_tasks"}})),
              [&](HttpResult) { called = true; });
  awaitRecorded(1);
  // Destroyed while the server is still holding back its answer, so the client has a request to
  // abandon.
  client.reset();
  // Once the server has answered, a round trip on another client lets whatever the old one
  // still had pending run on this context.
  ASSERT_TRUE(pollUntil([&] { return server.stats()["inFlight"] == 0; }));
  server.script(Json::array());
  HttpClient other;
  std::optional<HttpResult> probe;
  other.send(post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "list_tasks"}})),
             [&](HttpResult r) { probe = std::move(r); });
  awaitSlot(probe);
  // Runs whatever is still queued on this context, so that a late callback would be seen by the
  // check below.
  drainContext();
  EXPECT_FALSE(called);
}

TEST_F(HttpTest, ParallelRequestsToOneServerRunAtOnce) {
  // None is answered, so all six reaching the server means six connections at once.
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "silent": true}])"));
  std::vector<HttpRequestHandle> handles;
  int cancelled = 0;
  for (int i = 0; i < 6; ++i) {
    handles.push_back(http().send(post(server.url("api/v1/app/api-task"), HttpBody::ofJson({{"action", "x"}})),
                                  [&](HttpResult r) {
                                    EXPECT_EQ(r.error->kind, HttpErrorKind::Cancelled);
                                    ++cancelled;
                                  }));
  }
  awaitRecorded(6);
  EXPECT_EQ(server.stats()["inFlight"], 6);
  for (const auto& handle : handles) handle.cancel();
  // Waits for all six callbacks, because each one writes to the local counter through a reference.
  ASSERT_TRUE(pumpUntil([&] { return cancelled >= 6; }));
}

// The client is built, used and destroyed on the worker, while the test's own thread only pumps
// its context. The callback must arrive on the worker and not on that thread.
TEST(HttpClientThread, RunsOnTheWorkerThatMadeIt) {
  TestServer server;
  std::optional<std::thread::id> callbackThread;
  std::optional<bool> ok;
  std::thread::id workerThread;
  auto worker = WorkerThread::spawn("http-test");
  std::unique_ptr<HttpClient> client;
  worker->post([&] {
    workerThread = std::this_thread::get_id();
    client = std::make_unique<HttpClient>();
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("api/v1/app/api-task");
    request.body = HttpBody::ofJson({{"action", "list_tasks"}});
    client->send(request, [&](HttpResult r) {
      std::thread::id here = std::this_thread::get_id();
      // The callback destroys the client that is calling it, and does so on the worker, because
      // the client belongs to the thread that made it.
      client.reset();
      // here and success are copied, since the callback's locals are gone when this runs. Passing
      // the result to the test's context means that ok is written on the same thread that polls
      // it.
      invokeOnContext(nullptr, [&, here, success = r.ok()] {
        callbackThread = here;
        ok = success;
      });
    });
  });
  ASSERT_TRUE(pumpUntil([&] { return ok.has_value(); }));
  // The worker is stopped before workerThread is read, since that variable was written there
  // without a lock.
  worker->stop();
  EXPECT_TRUE(*ok);
  EXPECT_EQ(callbackThread, workerThread);
  EXPECT_NE(callbackThread, std::this_thread::get_id());
}

// The same secret stands in the query and in three headers, so one search of the text covers all
// four places.
TEST(HttpLogging, SecretHeadersAndQueryValuesAreRedacted) {
  HttpRequest request;
  request.method = "POST";
  request.url = "https://chat.example.vn/socket.io/?user_id=7&token=abc123&_t=5";
  request.headers.set("Authorization", "Bearer abc123");
  request.headers.set("X-Token", "abc123");
  request.headers.set("Cookie", "sid=abc123");
  request.headers.set("X-Lang", "vi");
  std::string text = describeHttpRequest(request);
  EXPECT_EQ(text.find("abc123"), std::string::npos) << text;
  EXPECT_NE(text.find("X-Lang: vi"), std::string::npos) << text;
  // Only the token's value is replaced; its name and the neighbouring values stay readable in the
  // log.
  EXPECT_NE(text.find("user_id=7&token=<redacted>&_t=5"), std::string::npos) << text;

  // The list mixes upper and lower case, and includes X-User-ID to show that an identifier is not
  // treated as a secret.
  const std::vector<std::pair<std::string, bool>> names = {
      {"Authorization", true}, {"x-token", true}, {"X-Refresh-Token", true}, {"Set-Cookie", true},
      {"X-Password", true},    {"Accept", false}, {"X-User-ID", false},      {"Content-Type", false},
  };
  for (const auto& [name, secret] : names) EXPECT_EQ(httpHeaderIsSecret(name), secret) << name;
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A server that sends the head and the first body bytes at once and the rest only when told.
struct HalfAnswer {
  GSocketService* service = g_socket_service_new();
  GSocketConnection* connection = nullptr;
  std::uint16_t port = 0;

  // The service accepts connections from the main loop, so the handler runs only while the test
  // pumps its context. It receives this object as a bare pointer, so the object must stay in place
  // for as long as the service runs.
  HalfAnswer() {
    port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service), nullptr, nullptr);
    g_signal_connect(service, "incoming", G_CALLBACK(+[](GSocketService*, GSocketConnection* c, GObject*, gpointer data) {
                       auto* self = static_cast<HalfAnswer*>(data);
                       // The service drops its own reference when the handler returns, so another
                       // is taken to keep the connection open for the later write.
                       self->connection = G_SOCKET_CONNECTION(g_object_ref(c));
                       // Announces 10 bytes and sends 5, so the client has a head and half a body
                       // and goes on waiting.
                       self->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello");
                       return TRUE;
                     }),
                     this);
    g_socket_service_start(service);
  }
  ~HalfAnswer() {
    if (connection) g_object_unref(connection);
    g_socket_service_stop(service);
    g_socket_listener_close(G_SOCKET_LISTENER(service));
    g_object_unref(service);
  }
  // Usable only after a client has connected, because connection is null until then. The call
  // blocks until all the bytes are written.
  void write(const std::string& bytes) {
    g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)), bytes.data(), bytes.size(),
                              nullptr, nullptr, nullptr);
  }
};

TEST(HttpReceiveTimeout, CoversTheBodyUnlessTheRequestLimitsItToTheHead) {
  // The two runs differ only in coversBody, so a different outcome can come from nothing else.
  for (const bool coversBody : {true, false}) {
    ManualClock manual;
    ScopedClock scoped(manual);
    HalfAnswer server;
    HttpClient client;
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.port) + "/slow";
    request.connectTimeoutMs = 0;
    request.receiveTimeoutMs = 1'000;
    request.receiveTimeoutCoversBody = coversBody;
    std::int64_t received = 0;
    request.onDownloadProgress = [&](std::int64_t done, std::int64_t) { received = done; };
    std::optional<HttpResult> result;
    client.send(request, [&](HttpResult r) { result = std::move(r); });
    // Waits for the five bytes of "hello", so that the clock moves when the head is complete and
    // the body is not.
    ASSERT_TRUE(pumpUntil([&] { return received == 5; }));
    // Five times the limit of 1,000 ms: a timer still running over the body must fire, and one
    // limited to the head must already be gone.
    manual.advance(5'000);
    drainContext();
    if (coversBody) {
      HttpResult done = awaitSlot(result);
      ASSERT_FALSE(done.ok());
      EXPECT_EQ(done.error->kind, HttpErrorKind::ReceiveTimeout);
      continue;
    }
    EXPECT_FALSE(result.has_value()) << "a slow body is waited for";
    // The missing five bytes complete the announced 10, so the request ends normally although the
    // limit has long passed.
    server.write("world");
    HttpResult done = awaitSlot(result);
    ASSERT_TRUE(done.ok()) << describeHttpError(*done.error);
    EXPECT_EQ(done.response.body, "helloworld");
  }
}

}  // namespace
}  // namespace qv::test
