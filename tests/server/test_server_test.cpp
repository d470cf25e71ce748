// The scripted server itself: demo data, control rules, and socket events pushed on demand to a
// client that speaks the socket.io wire format by hand over libsoup's WebSocket.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <ctime>
#include <deque>
#include <optional>

#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"

namespace qv::test {
namespace {

// A bare socket.io client: Engine.IO open, namespace join with auth, then collected frames.
class RawSocket {
 public:
  // Opens in steps that must keep this order: WebSocket open, Engine.IO's "0" from the server,
  // then "40" plus the auth object from here, as in 40{"user_id":"7"}, and the server's "40" back.
  // After these the socket can receive events. A step that fails is reported as a test failure,
  // not thrown.
  RawSocket(const TestServer& server, const std::string& query, const Json& auth) {
    session_ = soup_session_new();
    std::string url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/socket.io/?EIO=4&transport=websocket&" + query;
    SoupMessage* message = soup_message_new("GET", url.c_str());
    soup_message_headers_append(soup_message_get_request_headers(message), "X-User-ID", "7");
    soup_session_websocket_connect_async(
        session_, message, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* self = static_cast<RawSocket*>(data);
          self->connection_ = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr);
          // Set on failure too, so the wait below ends at once and the null connection is reported
          // there, not as a timeout.
          self->opened_ = true;
          if (!self->connection_) return;
          // Connected inside this callback, before the loop can run again, because a frame that
          // arrives with no handler attached is lost.
          g_signal_connect(self->connection_, "message",
                           G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer data) {
                             gsize size = 0;
                             const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                             // Copied with its size, as the bytes may be gone after the signal and
                             // a zero at their end is not to be relied on.
                             static_cast<RawSocket*>(data)->frames_.emplace_back(text, size);
                           }),
                           self);
        },
        this);
    g_object_unref(message);
    if (!pumpUntil([&] { return opened_; })) {
      ADD_FAILURE() << "the socket did not open";
      return;
    }
    EXPECT_NE(connection_, nullptr);
    EXPECT_EQ(next().substr(0, 1), "0");  // Engine.IO open
    soup_websocket_connection_send_text(connection_, ("40" + auth.dump()).c_str());
    EXPECT_EQ(next().substr(0, 2), "40");  // namespace joined
  }
  ~RawSocket() {
    if (connection_) {
      soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
      g_object_unref(connection_);
    }
    g_object_unref(session_);
  }

  // The next frame, answering pings on the way.
  std::string next() {
    for (;;) {
      // Several frames can arrive in one pump; they wait in frames_ and leave oldest first. On a
      // timeout the empty string is returned, so a caller's comparison fails and the test does not
      // hang.
      if (!pumpUntil([&] { return !frames_.empty(); })) {
        ADD_FAILURE() << "no frame came";
        return "";
      }
      std::string frame = frames_.front();
      frames_.pop_front();
      // "2" is Engine.IO's ping and "3" its pong. Without the answer the server would take the
      // client for dead and close the socket.
      if (frame == "2") {
        soup_websocket_connection_send_text(connection_, "3");
        continue;
      }
      return frame;
    }
  }

 private:
  SoupSession* session_;
  SoupWebsocketConnection* connection_ = nullptr;
  bool opened_ = false;
  std::deque<std::string> frames_;
};

TEST(TestServer, PushesSocketEventsOnDemandAndRecordsTheHandshake) {
  TestServer server;
  RawSocket socket(server, "user_id=7&token=t1", {{"user_id", "7"}, {"token", "t1"}});

  EXPECT_EQ(server.emit("new_message", Json::array({{{"id", 5}, {"body", "chào"}}})), 1);
  // "42" is Engine.IO's message (4) holding a socket.io event (2), followed by the name and
  // arguments. The keys come back in sorted order, body before id, though the test wrote id first.
  EXPECT_EQ(socket.next(), R"(42["new_message",{"body":"chào","id":5}])");
  EXPECT_EQ(server.emit("force_logout", Json::array(), "user:7"), 1);
  EXPECT_EQ(socket.next(), R"(42["force_logout"])");
  EXPECT_EQ(server.emit("force_logout", Json::array(), "user:8"), 0);

  Json sockets = server.sockets();
  ASSERT_EQ(sockets.size(), 1u);
  EXPECT_EQ(sockets[0]["namespace"], "/");
  EXPECT_EQ(sockets[0]["query"]["token"], "t1");
  EXPECT_EQ(sockets[0]["headers"]["x-user-id"], "7");
  EXPECT_EQ(sockets[0]["auth"], Json({{"user_id", "7"}, {"token", "t1"}}));
  EXPECT_TRUE(sockets[0]["connected"].get<bool>());
}

TEST(TestServer, ARulesScriptedEventsFollowItsRequestInTheirOrderAndToTheirRoom) {
  TestServer server;
  RawSocket socket(server, "user_id=7", {{"user_id", "7"}});
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-ai-assist", "action": "session_send", "status": 200,
    "body": {"status": "success", "data": {}},
    "emit": [{"afterMs": 0, "event": "ai_response_chunk", "args": [{"accumulated": "Chào"}]},
             {"afterMs": 5, "event": "elsewhere", "args": [], "to": "user:8"},
             {"afterMs": 10, "event": "ai_response_chunk", "args": [{"accumulated": "Chào anh"}]}]}])"));
  server.control("POST", "/api/v1/app/api-ai-assist", Json{{"action", "agents"}});
  // Frames keep their order, so the marker doubles as a probe: an event wrongly sent by the
  // request before it could turn up ahead of it and fail the next line.
  EXPECT_EQ(server.emit("marker", Json::array()), 1) << "a request of another action emits nothing";
  EXPECT_EQ(socket.next(), R"(42["marker"])");
  server.control("POST", "/api/v1/app/api-ai-assist", Json{{"action", "session_send"}});
  EXPECT_EQ(socket.next(), R"(42["ai_response_chunk",{"accumulated":"Chào"}])");
  // The two chunks follow each other directly, which shows that the event between them, meant for
  // user:8, did not reach this user 7 socket.
  EXPECT_EQ(socket.next(), R"(42["ai_response_chunk",{"accumulated":"Chào anh"}])");
}

TEST(TestServer, RulesApplyTheirNumberOfTimesAndResetForgetsThem) {
  TestServer server;
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-*", "action": "a", "status": 503, "times": 2}])"));
  std::vector<unsigned> statuses;
  SoupSession* session = soup_session_new();
  auto call = [&](const std::string& action) {
    SoupMessage* message = soup_message_new("POST", server.url("api/v1/app/api-task").c_str());
    std::string body = Json{{"action", action}}.dump();
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(message, "application/json", bytes);
    g_bytes_unref(bytes);
    GBytes* answer = soup_session_send_and_read(session, message, nullptr, nullptr);
    if (answer) g_bytes_unref(answer);
    statuses.push_back(soup_message_get_status(message));
    g_object_unref(message);
  };
  call("a");
  call("list_tasks");
  call("a");
  call("a");
  // The first "a" uses one of the rule's two times; "list_tasks" does not match and uses none, so
  // its 200 comes from the fixtures; the next "a" uses the second, and the last finds the rule
  // spent.
  EXPECT_EQ(statuses, (std::vector<unsigned>{503, 200, 503, 404}));  // 404: no fixture for action "a"
  // Four calls, four records: the control requests that installed the rule and read this list are
  // not among them.
  EXPECT_EQ(server.requests().size(), 4u);
  server.reset();
  EXPECT_TRUE(server.requests().empty());
  g_object_unref(session);
}

TEST(TestServer, ALaterServerOfTheProgramStartsAfreshWhileTwoAtOnceAreTwoServers) {
  int firstPort = 0;
  {
    // The inner scope matters: its end gives the process back, and without that the server below
    // would get a second one and another port. The block leaves behind a request, a socket, a rule
    // and a chat model for the fresh start to clear.
    TestServer server;
    firstPort = server.port();
    RawSocket socket(server, "user_id=7", {{"user_id", "7"}});
    server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "status": 503}])"));
    server.setChatModel(Json{{"conversations", Json::array({{{"id", 1}}})}});
    EXPECT_THROW(server.control("POST", "/api/v1/app/api-task", Json{{"action", "list_tasks"}}), std::runtime_error);
  }
  TestServer again;
  EXPECT_EQ(again.port(), firstPort);  // the same process, kept
  EXPECT_TRUE(again.requests().empty());
  EXPECT_TRUE(again.sockets().empty());
  EXPECT_TRUE(again.chatModel().is_null());
  // The rule is gone: the fixture answers.
  EXPECT_NO_THROW(again.control("POST", "/api/v1/app/api-task", Json{{"action", "list_tasks"}}));

  TestServer beside;
  EXPECT_NE(beside.port(), again.port());
  EXPECT_TRUE(beside.requests().empty());
}

TEST(TestServer, AHeldAnswerIsTheAnswerTheRouteGivesWithoutHold) {
  TestServer server;
  const Json plain = server.control("POST", "/api/v1/app/api-task", Json{{"action", "list_tasks"}});
  // The loop's timer, the exact hold with a timer for its bulk, and an exact hold under one
  // millisecond (the loop's check phase alone).
  for (const Json& hold : {Json{{"delayMs", 5}}, Json{{"exactDelayMs", 5}}, Json{{"exactDelayMs", 0.5}}}) {
    // The rule sets a path and a delay but no status or body, so the answer has to come from the
    // route itself and equal the one taken before any rule.
    Json rule = hold;
    rule["path"] = "/api/v1/app/api-task";
    server.script(Json::array({rule}));
    EXPECT_EQ(server.control("POST", "/api/v1/app/api-task", Json{{"action", "list_tasks"}}), plain) << hold.dump();
  }
}

// The status and body of a plain GET of path (sent as written, escapes kept).
std::pair<int, std::string> plainGet(const TestServer& server, const std::string& path) {
  SoupSession* session = soup_session_new();
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + path;
  SoupMessage* message = soup_message_new("GET", url.c_str());
  GBytes* body = soup_session_send_and_read(session, message, nullptr, nullptr);
  // Without an answer libsoup leaves the status at 0, so a failed transfer cannot pass for a 404
  // or a 200.
  std::pair<int, std::string> answer{static_cast<int>(soup_message_get_status(message)), ""};
  if (body) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    answer.second.assign(data, size);
    g_bytes_unref(body);
  }
  g_object_unref(message);
  g_object_unref(session);
  return answer;
}

TEST(TestServer, ModuleFilesComeFromTheDownloadsFixturesAndNeverFromOutsideThem) {
  TestServer server;
  const auto [status, body] = plainGet(server, "/api/v1/app/document/file/15/preview?v=3");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "not a picture\n");
  // Decoded, the first path climbs out as ../../api.json and the third as ../api.json; the escapes
  // keep these steps in one segment until the server decodes them. The last path has no escape,
  // just an id without a file.
  for (const char* path : {"/api/v1/app/..%2F..%2Fapi.json", "/api/v1/app/document/file/..%2F..%2F..%2F..%2Fapi.json",
                           "/api/v1/app/%2e%2e%2Fapi.json", "/api/v1/app/document/file/99/preview"}) {
    EXPECT_EQ(plainGet(server, path).first, 404) << path;
  }
}

TEST(TestServer, CallPathsAreAnsweredByPathThenByTheirLastSegmentWithTheRoomsAddress) {
  TestServer server;
  const std::string room = "ws://127.0.0.1:" + std::to_string(server.port());
  Json created = server.control("POST", "/api/v1/call/create", Json{{"action", "create"}});
  EXPECT_EQ(created["data"]["livekit_url"], room);
  EXPECT_EQ(created["data"]["call"]["call_id"], "42");
  Json accepted = server.control("POST", "/api/v1/call/42/accept", Json{{"action", "accept"}});
  EXPECT_EQ(accepted["data"]["livekit_url"], room);
  EXPECT_EQ(server.control("POST", "/api/v1/call/42/end", Json{{"action", "end"}})["status"], "success");
  // The list ends with the newest request, and the control call that reads it is not recorded.
  EXPECT_EQ(server.requests().back()["path"], "/api/v1/call/42/end");
  // The room server starts with nothing seen.
  Json rooms = server.control("GET", "/__control/room");
  EXPECT_TRUE(rooms["joins"].empty());
  EXPECT_EQ(rooms["sessions"], 0);
}

TEST(TestServer, TheDemoDataAnswers) {
  TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
  Json answer = server.control("POST", "/api/v1/app/api-chat", Json{{"action", "get_conversations"}});
  EXPECT_EQ(answer["status"], "success");
  EXPECT_FALSE(answer["data"]["conversations"].empty());
}

TEST(TestServer, TheDemoStreamsTheAssistantsAnswerOfTheSessionItWasAskedIn) {
  TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
  RawSocket socket(server, "user_id=1", {{"user_id", "1"}});
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-task", "status": 503}])"));  // scripted rules come first
  const Json answer = server.control("POST", "/api/v1/app/api-ai-assist",
                                     Json{{"action", "session_send"}, {"session_id", "302"}, {"message", "Hết hàng?"}});
  EXPECT_FALSE(answer["data"]["content"].get<std::string>().empty());
  std::string last;
  // Reads while the frames are chunks and stops at the first of another kind, at the empty string
  // of a timeout, or at the status below. That break leaves later frames unread.
  for (std::string frame = socket.next(); frame.rfind("42[\"ai_response_chunk\"", 0) == 0; frame = socket.next()) {
    // Dropping "42" leaves the array of name and payload; index 1 is the payload. Its session_id
    // is the number 302 though the request sent it as text.
    const Json payload = Json::parse(frame.substr(2))[1];
    EXPECT_EQ(payload["session_id"], 302);
    last = payload["accumulated"];
    if (payload.value("status", "") == "Đang soạn câu trả lời…") break;
  }
  EXPECT_FALSE(last.empty());
}

TEST(TestServer, AnActionThatNamesAModeIsAnsweredFromThatModesFixtureFirst) {
  TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
  struct Case {
    Json body;
    double tokens;  // which fixture answered
  };
  // The call without a mode gets 186, as summary does, so it is checklist's 241 that tells whether
  // the mode was looked at.
  const std::vector<Case> cases = {
      {Json{{"action", "task_assist"}, {"task_id", 403}, {"mode", "summary"}}, 186},
      {Json{{"action", "task_assist"}, {"task_id", 403}, {"mode", "checklist"}}, 241},
      {Json{{"action", "task_assist"}, {"task_id", 403}}, 186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Json answer = server.control("POST", "/api/v1/app/api-ai-assist", c.body);
    EXPECT_EQ(answer["status"], "success");
    EXPECT_EQ(answer["data"]["tokens"], c.tokens);
  }
}

// The demo's people are at +07:00; the day there as YYYY-MM-DD.
std::string demoToday() {
  // Shifting the clock by seven hours and reading it as UTC gives the date at +07:00 whatever zone
  // the machine uses: 18:30 UTC on 1 May becomes 01:30 on 2 May.
  const std::time_t now = std::time(nullptr) + 7 * 3600;
  std::tm day{};
  gmtime_r(&now, &day);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

TEST(TestServer, TheDemoTasksFallOnTheDayOfTheRunAndTheSidebarCountsTheList) {
  TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
  // The list as the section first asks it: the open tasks.
  const Json list = server.control("POST", "/api/v1/app/api-task", Json{{"action", "list"}, {"state", "active"}});
  const Json boot = server.control("POST", "/api/v1/app/api-task", Json{{"action", "bootstrap"}});
  const std::string today = demoToday();
  int dueToday = 0, overdue = 0;
  for (const Json& task : list["data"]["tasks"]) {
    if (task.value("is_done", false)) continue;
    // An overdue task counts here and not under today, even when it was due earlier the same day,
    // so the two numbers never overlap.
    if (task.value("is_overdue", false)) ++overdue;
    // A due date that is not a string becomes empty, which cannot start with today's date. The
    // prefix test below ignores a time after the day.
    const std::string due = task["due_date"].is_string() ? task["due_date"].get<std::string>() : "";
    if (!task.value("is_overdue", false) && due.rfind(today, 0) == 0) ++dueToday;
  }
  EXPECT_GT(dueToday, 0) << "no demo task is due on " << today;
  EXPECT_EQ(boot["data"]["counts"]["today"], dueToday);
  EXPECT_EQ(boot["data"]["counts"]["overdue"], overdue);
  EXPECT_EQ(boot["data"]["counts"]["assigned"], list["data"]["tasks"].size());
}

}  // namespace
}  // namespace qv::test
