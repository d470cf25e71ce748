// The realtime socket against the real npm socket.io 4 server, with a stand-in session keeper.
#include "app/server/server_realtime_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/platform_clock.h"
#include "tests/platform/socketio/socketio_test_server.h"

namespace qv {
namespace {

using test::NodeServer;
using test::pumpUntil;

// Answers at once unless told to hold the answer of ensureFresh.
class FakeKeeper final : public RealtimeSessionSource {
 public:
  bool sessionEnded() const override { return !endedWith.empty(); }
  Credentials credentials() const override { return {baseUrl, "u7", token}; }
  void ensureFresh(std::function<void(bool)> done) override {
    if (holdFresh) {
      heldFresh = std::move(done);
    } else {
      done(true);
    }
  }
  void refresh(std::function<void(bool)> done) override {
    ++refreshes;
    done(renews);
  }
  void endSession(const std::string& reason) override { endedWith = reason; }

  std::string baseUrl;
  std::string token = "tok-1";
  bool renews = false;
  int refreshes = 0;
  bool holdFresh = false;
  std::function<void(bool)> heldFresh;
  std::string endedWith;
};

class RealtimeSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keeper.baseUrl = "http://127.0.0.1:" + std::to_string(server.port) + "/chat/";
    socket.listenConnectionChanges([this](bool connected) { changes.push_back(connected); });
    socket.listenChatEvents([this](const RealtimeEvent& event) { chat.push_back(event); });
    socket.listenRawEvents(
        [this](const std::string& name, const Json& payload) { raw.emplace_back(name, payload); });
    socket.listenDroppedChatEvents([this](const std::string& name) { dropped.push_back(name); });
  }
  bool connectAndWait() {
    const std::size_t before = server.recordsOf("connection").size();
    socket.connect();
    return pumpUntil([&] { return socket.connected(); }) &&
           server.waitFor("connection", before + 1);
  }

  ManualClock manual;
  ScopedClock scoped{manual};
  // The client's ping time-out runs on the manual clock while the server pings in real time:
  // pings 2 min apart keep the advanced minutes of the tests inside one ping window.
  NodeServer server{{"--ping-interval", "120000", "--ping-timeout", "60000"}};
  FakeKeeper keeper;
  RealtimeSocket socket{keeper};
  std::vector<bool> changes;
  std::vector<RealtimeEvent> chat;
  std::vector<std::pair<std::string, Json>> raw;
  std::vector<std::string> dropped;
};

TEST_F(RealtimeSocketTest, ConnectsWithTheSessionAndBeatsEveryThirtySeconds) {
  ASSERT_TRUE(connectAndWait());
  EXPECT_EQ(changes, std::vector<bool>{true});
  const Json connection = server.recordsOf("connection").back();
  EXPECT_EQ(connection["nsp"], "/chat");
  EXPECT_EQ(connection["query"]["user_id"], "u7");
  EXPECT_EQ(connection["query"]["token"], "tok-1");
  EXPECT_EQ(connection["query"]["_t"], std::to_string(manual.nowMillis()));
  EXPECT_EQ(connection["headers"]["x-user-id"], "u7");
  EXPECT_EQ(connection["headers"]["x-token"], "tok-1");
  EXPECT_EQ(connection["auth"], Json::parse(R"({"user_id":"u7","token":"tok-1"})"));

  std::vector<std::int64_t> sent;
  for (int beat = 1; beat <= 2; ++beat) {
    manual.advance(30000);
    sent.push_back(manual.nowMillis());
    ASSERT_TRUE(server.waitFor("event", beat));
  }
  auto events = server.recordsOf("event");
  ASSERT_EQ(events.size(), 2u);
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "heartbeat");
    EXPECT_EQ(events[i]["args"], Json::array({{{"ts", sent[i]}}}));
  }
}

TEST_F(RealtimeSocketTest, ChatEventsAndForwardedEventsFromTheServer) {
  ASSERT_TRUE(connectAndWait());
  server.send({{"emit", "new_message"}, {"args", {{{"conversation_id", "c1"}, {"id", 5}}}}});
  server.send({{"emit", "message_updated"}, {"args", {"not an object"}}});
  server.send({{"emit", "conversation_deleted"}, {"args", {{{"other", 1}}}}});
  server.send({{"emit", "messages_read"}, {"args", {{{"conversation_id", 42}}}}});
  server.send({{"emit", "unknown_event"}, {"args", {{{"a", 1}}}}});
  server.send({{"emit", "user_status_change"}, {"args", {{{"user_id", "u9"}, {"online", true}}}}});
  ASSERT_TRUE(pumpUntil([&] { return raw.size() >= 2; }));

  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0].first, "new_message");
  EXPECT_EQ(raw[0].second, Json::parse(R"({"conversation_id":"c1","id":5})"));
  EXPECT_EQ(raw[1].first, "user_status_change");

  ASSERT_EQ(chat.size(), 3u);
  EXPECT_EQ(chat[0].kind, "message.new");
  EXPECT_EQ(chat[0].conversationId, "c1");
  EXPECT_EQ(chat[0].payload["id"], 5);
  EXPECT_EQ(chat[1].kind, "conversation.removed");
  EXPECT_EQ(chat[1].conversationId, std::nullopt);
  EXPECT_EQ(chat[2].kind, "read");
  EXPECT_EQ(chat[2].conversationId, "42");
  // The chat event without a map is told, by the server's name; other events are not.
  EXPECT_EQ(dropped, std::vector<std::string>{"message_updated"});
}

TEST_F(RealtimeSocketTest, ForceLogoutEndsTheSessionWithItsReason) {
  struct Case {
    Json args;
    std::string reason;
  };
  const Case cases[] = {
      {Json::array({{{"reason", "password_changed"}}}), "token_password_changed"},
      {Json::array({{{"other", 1}}}), "token_revoked"},
      {Json::array(), "token_revoked"},
  };
  for (const auto& c : cases) {
    keeper.endedWith.clear();
    ASSERT_TRUE(connectAndWait());
    server.send({{"emit", "force_logout"}, {"args", c.args}});
    ASSERT_TRUE(pumpUntil([&] { return keeper.sessionEnded(); }));
    EXPECT_EQ(keeper.endedWith, c.reason);
  }
}

TEST_F(RealtimeSocketTest, AuthErrorRenewsAndReconnectsAtOnce) {
  ASSERT_TRUE(connectAndWait());
  keeper.renews = true;
  keeper.token = "tok-2";
  server.send({{"emit", "auth_error"}, {"args", {{{"code", "expired"}}}}});
  ASSERT_TRUE(server.waitFor("connection", 2));  // no clock advance: at once
  ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
  EXPECT_EQ(keeper.refreshes, 1);
  EXPECT_EQ(server.recordsOf("connection").back()["auth"]["token"], "tok-2");
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(RealtimeSocketTest, AuthErrorWithoutRenewalWaitsAndAConnectionThatHoldsResetsTheCount) {
  ASSERT_TRUE(connectAndWait());
  server.send({{"emit", "auth_error"}, {"args", Json::array()}});
  ASSERT_TRUE(pumpUntil([&] { return !socket.connected(); }));
  EXPECT_EQ(keeper.refreshes, 1);
  EXPECT_EQ(socket.authFailures(), 1);
  EXPECT_EQ(socket.attempts(), 1);
  EXPECT_FALSE(socket.hasSocket());
  manual.advance(1200);  // the first back-off is 1 s +- 20 %
  ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
  EXPECT_EQ(socket.attempts(), 0);
  // Getting in is not enough: a server may accept the join and refuse right after.
  EXPECT_EQ(socket.authFailures(), 1);
  manual.advance(30'000);
  ASSERT_TRUE(server.waitFor("event", 1));
  EXPECT_EQ(socket.authFailures(), 0);
  EXPECT_TRUE(keeper.endedWith.empty());
}

TEST_F(RealtimeSocketTest, ARenewedTokenRefusedAgainWaitsItsBackOff) {
  ASSERT_TRUE(connectAndWait());
  keeper.renews = true;
  server.send({{"emit", "auth_error"}, {"args", Json::array()}});
  ASSERT_TRUE(server.waitFor("connection", 2));
  ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
  server.send({{"emit", "auth_error"}, {"args", Json::array()}});
  ASSERT_TRUE(pumpUntil([&] { return keeper.refreshes == 2 && !socket.connected(); }));
  EXPECT_EQ(socket.attempts(), 1);
  EXPECT_EQ(server.recordsOf("connection").size(), 2u);
  manual.advance(1200);
  ASSERT_TRUE(server.waitFor("connection", 3));
  EXPECT_TRUE(keeper.endedWith.empty());
}

TEST_F(RealtimeSocketTest, LostConnectionReconnectsUnlessTheSessionEnded) {
  ASSERT_TRUE(connectAndWait());
  server.send({{"drop", true}});
  ASSERT_TRUE(pumpUntil([&] { return !socket.connected(); }));
  EXPECT_EQ(socket.attempts(), 1);
  manual.advance(1200);
  ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));

  keeper.endedWith = "token_revoked";
  server.send({{"drop", true}});
  ASSERT_TRUE(pumpUntil([&] { return !socket.connected(); }));
  EXPECT_EQ(socket.attempts(), 0);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RealtimeSocketTest, AConnectionMadeWhileARetryWaitsIsNotClosedByThatRetry) {
  ASSERT_TRUE(connectAndWait());
  server.send({{"drop", true}});
  ASSERT_TRUE(pumpUntil([&] { return !socket.connected(); }));
  ASSERT_EQ(socket.attempts(), 1) << "a retry waits out its back-off";
  ASSERT_TRUE(connectAndWait());
  const std::uint64_t connection = socket.generation();
  manual.advance(60'000);  // past any back-off
  const gint64 until = g_get_monotonic_time() + 300'000;
  test::pollUntil([&] { return g_get_monotonic_time() >= until; });
  EXPECT_EQ(socket.generation(), connection) << "the waiting retry started another connection";
  EXPECT_TRUE(socket.connected());
  EXPECT_EQ(server.recordsOf("connection").size(), 2u);
}

TEST_F(RealtimeSocketTest, DisposalWhileRenewingCreatesNoSocket) {
  keeper.holdFresh = true;
  socket.connect();
  ASSERT_TRUE(keeper.heldFresh);
  socket.dispose();
  keeper.heldFresh(true);
  EXPECT_FALSE(socket.hasSocket());
  socket.connect();
  EXPECT_FALSE(socket.hasSocket());
  EXPECT_TRUE(changes.empty());
}

TEST_F(RealtimeSocketTest, AnAttemptUnderWayIsNotStartedOverWhenIdleSocketsAreWoken) {
  keeper.holdFresh = true;
  socket.connect();
  ASSERT_TRUE(keeper.heldFresh);
  const std::uint64_t attempt = socket.generation();
  socket.reconnectSocketIfIdle();
  EXPECT_EQ(socket.generation(), attempt) << "the token check under way is kept";
  keeper.holdFresh = false;
  keeper.heldFresh(true);
  ASSERT_TRUE(socket.hasSocket());
  socket.reconnectSocketIfIdle();
  EXPECT_EQ(socket.generation(), attempt) << "the handshake under way is kept";
  ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
  ASSERT_TRUE(server.waitFor("connection", 1));
  EXPECT_EQ(server.recordsOf("connection").size(), 1u);
}

}  // namespace
}  // namespace qv
