// The client against the real npm socket.io 4 server (socketio_test_server.js) on loopback.
#include "platform/socketio/platform_socketio_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/platform_clock.h"
#include "tests/platform/socketio/socketio_test_server.h"

namespace qv {
namespace {

using test::drainContext;
using test::NodeServer;
using test::pumpUntil;

// What the client's handlers saw, in order.
struct Seen {
  // Holds the connect, connect_error and disconnect calls as text, with the reason after a space,
  // so one comparison checks both order and number.
  std::vector<std::string> log;
  std::vector<std::pair<std::string, Json>> events;
  std::vector<std::pair<int, std::int64_t>> reconnects;

  // The handlers write through this, so a Seen has to outlive the client that uses them. The tests
  // declare it before the client for that reason.
  SocketIoClient::Handlers handlers() {
    SocketIoClient::Handlers h;
    h.onConnect = [this] { log.push_back("connect"); };
    h.onConnectError = [this](const std::string& reason) { log.push_back("connect_error " + reason); };
    h.onDisconnect = [this](const std::string& reason) { log.push_back("disconnect " + reason); };
    h.onEvent = [this](const std::string& name, const Json& args) { events.emplace_back(name, args); };
    h.onReconnectScheduled = [this](int attempt, std::int64_t delay) {
      reconnects.emplace_back(attempt, delay);
    };
    return h;
  }
  std::size_t count(const std::string& entry) const {
    std::size_t n = 0;
    // Matches the entry itself or the entry followed by a space and a reason. The space matters:
    // "connect" must not count "connect_error ..." lines.
    for (const auto& e : log) n += e == entry || e.rfind(entry + " ", 0) == 0;
    return n;
  }
};

// The path becomes part of the URL, where the client reads the namespace from it. It may carry a
// query string as well.
SocketIoOptions optionsFor(const NodeServer& server, const std::string& path = "") {
  SocketIoOptions options;
  options.url = "http://127.0.0.1:" + std::to_string(server.port) + path;
  // No jitter draw in tests: delays come out exact.
  options.jitterDraw = [] { return 0.0; };
  return options;
}

// Puts a hand-driven clock under the client for the whole test. Its timers fire when
// manual.advance() passes them, while sockets and the server process run in real time and need
// pumpUntil(). The clock is declared first so that it outlives the scope that installs it.
class SocketIoClientTest : public ::testing::Test {
 protected:
  ManualClock manual;
  ScopedClock scoped{manual};
};

TEST_F(SocketIoClientTest, JoinsTheNamespaceOfThePathWithQueryHeadersAndAuth) {
  NodeServer server;
  struct Case {
    std::string path;
    std::string nsp;
  };
  const Case cases[] = {{"", "/"}, {"/", "/"}, {"/chat", "/chat"}, {"/team/42", "/team/42"}};
  // One server takes all four cases and its records pile up, so the wait asks for a running total.
  // Asking for one connection would be met by an earlier case.
  std::size_t joined = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Seen seen;
    SocketIoClient client;
    client.setHandlers(seen.handlers());
    // The URL has a query of its own, so the options' entries must be added to it and not replace
    // it.
    SocketIoOptions options = optionsFor(server, c.path + "?from=url");
    // The space, "&" and "=" in these values arrive intact only if the client escapes them in the
    // URL.
    options.query = {{"user_id", "u 7"}, {"token", "t&k=1"}, {"_t", "1700000000000"}};
    options.headers = {{"X-User-ID", "u 7"}, {"X-Token", "t&k=1"}};
    options.auth = {{"user_id", "u 7"}, {"token", "t&k=1"}};
    client.connect(options);
    ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
    ASSERT_TRUE(server.waitFor("connection", ++joined));
    EXPECT_EQ(seen.log, std::vector<std::string>{"connect"});
    EXPECT_EQ(client.nsp(), c.nsp);
    EXPECT_FALSE(client.engineSid().empty());

    const Json connection = server.recordsOf("connection").back();
    EXPECT_EQ(connection["nsp"], c.nsp);
    EXPECT_EQ(connection["query"]["user_id"], "u 7");
    EXPECT_EQ(connection["query"]["token"], "t&k=1");
    EXPECT_EQ(connection["query"]["_t"], "1700000000000");
    EXPECT_EQ(connection["query"]["from"], "url");
    EXPECT_EQ(connection["query"]["transport"], "websocket");
    EXPECT_EQ(connection["query"]["EIO"], "4");
    // Node reports header names in lower case, whatever case they were sent in.
    EXPECT_EQ(connection["headers"]["x-user-id"], "u 7");
    EXPECT_EQ(connection["headers"]["x-token"], "t&k=1");
    EXPECT_EQ(connection["auth"], options.auth);
  }
}

TEST_F(SocketIoClientTest, EventsTravelBothWaysWithAcks) {
  NodeServer server;
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  client.connect(optionsFor(server, "/chat"));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));

  // The args are an array of an object and a number. The client passes on the arguments alone,
  // with the event name taken out.
  server.send({{"emit", "new_message"}, {"args", {{{"conversation_id", "c1"}, {"body", "Xin chào"}}, 2}}});
  ASSERT_TRUE(pumpUntil([&] { return !seen.events.empty(); }));
  // A second, later event proves the first was delivered only once.
  server.send({{"emit", "marker"}, {"args", Json::array()}});
  ASSERT_TRUE(pumpUntil([&] { return seen.events.size() >= 2; }));
  ASSERT_EQ(seen.events.size(), 2u);
  EXPECT_EQ(seen.events[0].first, "new_message");
  EXPECT_EQ(seen.events[0].second,
            Json::parse(R"([{"conversation_id":"c1","body":"Xin chào"},2])"));
  EXPECT_EQ(seen.events[1], (std::pair<std::string, Json>{"marker", Json::array()}));

  // Stays null until the acknowledgement comes, which is what the wait below looks for.
  Json acked;
  EXPECT_TRUE(client.emit("heartbeat", Json::array({{{"ts", 1700000000123}}})));
  // With a callback the packet carries an id, and the server's answer to that id runs the callback
  // with its arguments.
  EXPECT_TRUE(client.emit("ask", Json::array({"q", 3}), [&](const Json& args) { acked = args; }));
  ASSERT_TRUE(server.waitFor("event", 2));
  auto events = server.recordsOf("event");
  EXPECT_EQ(events[0]["nsp"], "/chat");
  EXPECT_EQ(events[0]["event"], "heartbeat");
  EXPECT_EQ(events[0]["args"], Json::parse(R"([{"ts":1700000000123}])"));
  EXPECT_EQ(events[1]["event"], "ask");
  ASSERT_TRUE(pumpUntil([&] { return !acked.is_null(); }));
  EXPECT_EQ(acked, Json::parse(R"(["ack","q",3])"));

  client.close();
  // A closed client refuses the event by returning false instead of keeping it for later.
  EXPECT_FALSE(client.emit("late"));
  ASSERT_TRUE(server.waitFor("disconnect"));
  EXPECT_EQ(server.recordsOf("disconnect")[0]["reason"], "client namespace disconnect");
  // A close asked for by the caller is not reported through onDisconnect, so the log still holds
  // the single connect.
  EXPECT_EQ(seen.log, std::vector<std::string>{"connect"});
}

TEST_F(SocketIoClientTest, AnsweringPingsKeepsTheConnection) {
  // The server pings every 50 ms and drops a client that misses a pong for 1 s.
  NodeServer server({"--ping-interval", "50", "--ping-timeout", "1000"});
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  client.connect(optionsFor(server));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  EXPECT_EQ(client.pingIntervalMs(), 50);
  EXPECT_EQ(client.pingTimeoutMs(), 1000);
  // Five pongs are several rounds in real time. The manual clock stands still meanwhile, so the
  // client's own timeout cannot fire and the server alone judges whether the answers were good.
  ASSERT_TRUE(server.waitFor("pong", 5));
  EXPECT_TRUE(client.connected());
  EXPECT_TRUE(server.recordsOf("disconnect").empty());
  EXPECT_EQ(seen.log, std::vector<std::string>{"connect"});
}

TEST_F(SocketIoClientTest, SilenceBeyondPingIntervalAndTimeoutIsALostConnection) {
  NodeServer server;  // pings every 25 s of real time: none arrives during the test
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  client.connect(optionsFor(server));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  // Kept to show that the loss raises the generation, which lets a caller tell one connection from
  // the next.
  const auto generation = client.generation();

  // The allowed silence is the ping interval plus the timeout, 25000 + 20000 = 45000 ms. At 44999
  // the connection must still stand; the next millisecond ends it.
  manual.advance(25000 + 20000 - 1);
  EXPECT_TRUE(client.connected());
  manual.advance(1);
  // No pump is needed here, because the timer runs inside advance() and reports the loss at once.
  EXPECT_EQ(seen.log, (std::vector<std::string>{"connect", "disconnect ping timeout"}));
  EXPECT_EQ(client.state(), SocketIoClient::State::WaitingToReconnect);
  EXPECT_GT(client.generation(), generation);
  EXPECT_EQ(seen.reconnects, (std::vector<std::pair<int, std::int64_t>>{{1, 1000}}));

  manual.advance(1000);
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  // A successful join sets the count of attempts back to zero, so the next loss would start again
  // from the shortest delay.
  EXPECT_EQ(client.attempts(), 0);
  ASSERT_TRUE(server.waitFor("connection", 2));
}

TEST_F(SocketIoClientTest, ReconnectsWithBackoffAfterTheServerRestarts) {
  auto server = std::make_unique<NodeServer>();
  // Remembered because the later server has to listen on the same port: the client goes on trying
  // its original URL.
  const int port = server->port;
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  client.connect(optionsFor(*server));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));

  server->kill();
  ASSERT_TRUE(pumpUntil([&] { return seen.reconnects.size() == 1; }));
  EXPECT_EQ(seen.log.back(), "disconnect transport close");
  // Each attempt against the closed port fails and doubles the delay.
  for (std::int64_t delay : {1000, 2000, 4000}) {
    const std::size_t before = seen.reconnects.size();
    // Stops one millisecond short to prove that the attempt does not start early, then lets it go.
    manual.advance(delay - 1);
    EXPECT_EQ(client.state(), SocketIoClient::State::WaitingToReconnect);
    manual.advance(1);
    // The refused connection comes back through the event loop, so the next delay is known only
    // after pumping.
    ASSERT_TRUE(pumpUntil([&] { return seen.reconnects.size() == before + 1; }));
  }
  // The loss itself schedules the first entry and the three failed attempts the other three: 1000,
  // 2000, 4000, 8000.
  EXPECT_EQ(seen.reconnects, (std::vector<std::pair<int, std::int64_t>>{
                                 {1, 1000}, {2, 2000}, {3, 4000}, {4, 8000}}));
  EXPECT_EQ(seen.count("connect_error"), 3u);

  NodeServer restarted({"--port", std::to_string(port)});
  ASSERT_EQ(restarted.port, port);
  // Passes the fourth delay, this time with a server listening, so the attempt succeeds.
  manual.advance(8000);
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  ASSERT_TRUE(restarted.waitFor("connection"));
  EXPECT_EQ(client.attempts(), 0);
  EXPECT_EQ(seen.count("connect"), 2u);
}

TEST_F(SocketIoClientTest, CloseStopsReconnecting) {
  auto server = std::make_unique<NodeServer>();
  const int port = server->port;
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  client.connect(optionsFor(*server));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  server->kill();
  // Close must come while a reconnect is waiting, since that waiting timer is what it has to
  // cancel.
  ASSERT_TRUE(pumpUntil([&] { return seen.reconnects.size() == 1; }));

  client.close();
  EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
  EXPECT_EQ(manual.pendingTimers(), 0u);
  // With a server back on the port, a leftover attempt would succeed and change the state, so it
  // could not go unnoticed.
  NodeServer restarted({"--port", std::to_string(port)});
  // Far beyond the 1000 ms that had been scheduled; drainContext() then lets anything still queued
  // run.
  manual.advance(60000);
  drainContext();
  EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
  EXPECT_EQ(seen.reconnects.size(), 1u);
  // The last entry is still the loss. Closing an already lost connection reports nothing more.
  EXPECT_EQ(seen.log.back(), "disconnect transport close");
}

// A loss leads to retries, but a decision by the server does not: after a refusal or a disconnect
// from its side the client goes idle and leaves no timer behind.
TEST_F(SocketIoClientTest, ServerRefusalAndServerDisconnectAreFinal) {
  NodeServer server;
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());

  server.send({{"refuse", "Token hết hạn"}});
  client.connect(optionsFor(server));
  ASSERT_TRUE(pumpUntil([&] { return !seen.log.empty(); }));
  // The text given by the server reaches the handler as the reason, non-ASCII letters included.
  EXPECT_EQ(seen.log, std::vector<std::string>{"connect_error Token hết hạn"});
  EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
  EXPECT_TRUE(seen.reconnects.empty());

  // Null lifts the refusal. The same client can then connect again, so a final refusal does not
  // use it up.
  server.send({{"refuse", nullptr}});
  client.connect(optionsFor(server));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  server.send({{"disconnect", true}});
  ASSERT_TRUE(pumpUntil([&] { return !client.connected(); }));
  EXPECT_EQ(seen.log.back(), "disconnect io server disconnect");
  EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
  EXPECT_TRUE(seen.reconnects.empty());
  EXPECT_EQ(manual.pendingTimers(), 0u);
}

TEST_F(SocketIoClientTest, ADroppedTransportIsLostAndRejoined) {
  NodeServer server;
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  client.connect(optionsFor(server));
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  server.send({{"drop", true}});
  ASSERT_TRUE(pumpUntil([&] { return seen.reconnects.size() == 1; }));
  // The drop must be reported once, even though a socket going down may show itself in more than
  // one way.
  EXPECT_EQ(seen.count("disconnect"), 1u);
  manual.advance(1000);
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  EXPECT_EQ(seen.count("connect"), 2u);
}

TEST_F(SocketIoClientTest, ANewConnectSupersedesTheAttemptInFlight) {
  NodeServer server;
  Seen seen;
  SocketIoClient client;
  client.setHandlers(seen.handlers());
  SocketIoOptions first = optionsFor(server);
  first.query = {{"which", "first"}};
  client.connect(first);
  // Read right after the first connect(), before the loop has run, so that attempt is still in
  // flight when the second call replaces it.
  const auto superseded = client.generation();
  SocketIoOptions second = optionsFor(server, "/chat");
  second.query = {{"which", "second"}};
  client.connect(second);
  EXPECT_GT(client.generation(), superseded);
  ASSERT_TRUE(pumpUntil([&] { return client.connected(); }));
  // A marker round trip: anything late of the first attempt would have arrived before it.
  client.emit("marker");
  ASSERT_TRUE(server.waitFor("event"));
  test::drainContext();
  // One connect in the log means that the first attempt reported neither success nor failure after
  // it was replaced.
  EXPECT_EQ(seen.log, std::vector<std::string>{"connect"});
  EXPECT_EQ(server.recordsOf("connection").back()["query"]["which"], "second");
  EXPECT_EQ(server.recordsOf("event").back()["nsp"], "/chat");
}

// Needs no server or clock: a bad address throws from connect() itself, before any state changes,
// so the client stays idle and can be used for the next one.
TEST(SocketIoClientUrl, RefusesWhatIsNotAWebAddress) {
  SocketIoClient client;
  for (const char* url : {"", "ftp://host/x", "http:///nohost", "not a url"}) {
    SocketIoOptions options;
    options.url = url;
    EXPECT_THROW(client.connect(options), std::invalid_argument) << url;
    EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
  }
}

}  // namespace
}  // namespace qv
