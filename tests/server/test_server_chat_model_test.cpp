// The scripted server's chat model: conversation pages with and without delta, message pages
// around an anchor, and sends kept once per client id.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/server/test_server.h"

namespace qv::test {
namespace {

constexpr const char* kChat = "/api/v1/app/api-chat";

// A model of conversations "c1".."c<n>" updated one hour apart from 08:00 at +07:00 and, for
// "c1", messages "1".."<messages>" oldest first.
Json modelOf(int conversations, int messages, bool delta) {
  Json list = Json::array();
  for (int i = 1; i <= conversations; ++i) {
    const std::string hour = (7 + i < 10 ? "0" : "") + std::to_string(7 + i);
    list.push_back({{"id", "c" + std::to_string(i)}, {"updated_at", "2024-05-01 " + hour + ":00:00"}});
  }
  Json history = Json::array();
  for (int i = 1; i <= messages; ++i) history.push_back({{"id", std::to_string(i)}, {"content", "m" + std::to_string(i)}});
  return {{"conversations", list}, {"messages", {{"c1", history}}}, {"deltaSupported", delta}};
}

std::vector<std::string> idsOf(const Json& list) {
  std::vector<std::string> ids;
  for (const Json& item : list) ids.push_back(item["id"]);
  return ids;
}

Json chat(TestServer& server, Json body) { return server.control("POST", kChat, body)["data"]; }

TEST(TestServerChatModel, ConversationPagesAndChangesAfterATime) {
  TestServer server;
  server.setChatModel(modelOf(5, 0, true));
  const Json second = chat(server, {{"action", "get_conversations"}, {"page", 2}, {"limit", 2}});
  EXPECT_EQ(idsOf(second["conversations"]), (std::vector<std::string>{"c3", "c4"}));
  EXPECT_TRUE(second["has_more"].get<bool>());
  EXPECT_EQ(second["total"], 5);
  EXPECT_FALSE(second["delta"].get<bool>());
  EXPECT_TRUE(second["delta_supported"].get<bool>());
  EXPECT_FALSE(chat(server, {{"action", "get_conversations"}, {"page", 3}, {"limit", 2}})["has_more"].get<bool>());

  // 03:00Z is 10:00 at +07:00: c3 (10:00) is not later, c4 and c5 are.
  const Json changed = chat(server, {{"action", "get_conversations"}, {"updated_after", "2024-05-01T03:00:00.000Z"}});
  EXPECT_EQ(idsOf(changed["conversations"]), (std::vector<std::string>{"c4", "c5"}));
  EXPECT_TRUE(changed["delta"].get<bool>());

  // A server without delta lists everything and says so.
  server.setChatModel(modelOf(5, 0, false));
  const Json full = chat(server, {{"action", "get_conversations"}, {"updated_after", "2024-05-01T03:00:00.000Z"}});
  EXPECT_EQ(full["conversations"].size(), 5u);
  EXPECT_FALSE(full["delta"].get<bool>());
  EXPECT_FALSE(full["delta_supported"].get<bool>());
  EXPECT_FALSE(full.contains("user_settings"));
}

TEST(TestServerChatModel, MessagePagesAroundAnAnchor) {
  struct Case {
    const char* name;
    bool deltaSupported;
    Json params;
    std::vector<std::string> ids;
    bool hasMore, delta;
  };
  const Case cases[] = {
      {"page 1 is the newest", true, {{"per_page", 3}}, {"7", "6", "5"}, true, false},
      {"page 3 holds the oldest", true, {{"per_page", 3}, {"page", 3}}, {"1"}, false, false},
      {"after an id: the oldest after it", true, {{"per_page", 2}, {"after_id", "3"}}, {"5", "4"}, true, true},
      {"after the newest: nothing", true, {{"after_id", "7"}}, {}, false, true},
      {"before an id: the newest before it", true, {{"per_page", 2}, {"before_id", "5"}}, {"4", "3"}, true, true},
      {"before with all older on the page", true, {{"per_page", 5}, {"before_id", "3"}}, {"2", "1"}, false, true},
      {"an unknown anchor", true, {{"after_id", "99"}}, {}, false, true},
      {"without delta the anchor is ignored", false, {{"per_page", 2}, {"after_id", "3"}}, {"7", "6"}, true, false},
  };
  TestServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setChatModel(modelOf(1, 7, c.deltaSupported));
    Json body = c.params;
    body["action"] = "get_messages";
    body["conversation_id"] = "c1";
    const Json page = chat(server, body);
    EXPECT_EQ(idsOf(page["messages"]), c.ids);
    EXPECT_EQ(page["has_more"].get<bool>(), c.hasMore);
    EXPECT_EQ(page["delta"].get<bool>(), c.delta);
    EXPECT_EQ(page["total"], 7);
  }
  EXPECT_TRUE(chat(server, {{"action", "get_messages"}, {"conversation_id", "c9"}})["messages"].empty());
}

TEST(TestServerChatModel, ASendIsKeptOncePerClientIdAndARuleStillWins) {
  TestServer server;
  server.setChatModel(modelOf(1, 2, true));
  const Json send = {{"action", "send_message"}, {"id", "u7"}, {"conversation_id", "c1"}, {"content", "xin chào"},
                     {"message_type", "text"}, {"metadata", {{"client_id", "k1"}}}};
  const Json first = chat(server, send)["message"];
  EXPECT_EQ(first["id"], "3");
  EXPECT_EQ(first["sender_id"], "u7");
  EXPECT_EQ(first["content"], "xin chào");
  EXPECT_TRUE(first["created_at"].is_string());
  Json again = send;
  again["content"] = "lần hai";
  EXPECT_EQ(chat(server, again)["message"], first);
  EXPECT_EQ(server.chatModel()["messages"]["c1"].size(), 3u);
  EXPECT_EQ(idsOf(chat(server, {{"action", "get_messages"}, {"conversation_id", "c1"}})["messages"]),
            (std::vector<std::string>{"3", "2", "1"}));

  // A scripted answer replaces the model's, and its send adds nothing.
  server.script(Json::parse(R"([{"path": "/api/v1/app/api-chat", "action": "send_message", "status": 200,
                                 "body": {"status": "success", "data": {}}}])"));
  Json other = send;
  other["metadata"]["client_id"] = "k2";
  EXPECT_EQ(server.control("POST", kChat, other), Json::parse(R"({"status": "success", "data": {}})"));
  EXPECT_EQ(server.chatModel()["messages"]["c1"].size(), 3u);

  // Without a model the fixtures answer again.
  server.clearChatModel();
  EXPECT_TRUE(server.chatModel().is_null());
  EXPECT_EQ(server.control("POST", kChat, {{"action", "keeper_probe"}})["status"], "success");
}

// The demo's model is live: a send moves its conversation's list fields, and a fresh start
// brings the demo's own model back with the send gone.
TEST(TestServerChatModel, TheDemoModelFollowsASendAndComesBackAfterAFreshStart) {
  const Json sent = {{"action", "send_message"}, {"id", "1"}, {"conversation_id", "2"}, {"content", "Chào chị"},
                     {"metadata", {{"client_id", "k1"}}}};
  for (int start = 0; start < 2; ++start) {
    TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
    const Json before = server.chatModel();
    ASSERT_TRUE(before.is_object()) << "start " << start;
    for (const Json& c : before["conversations"]) {
      if (c["id"] == "2") {
        EXPECT_NE(c["last_message"], "Chào chị") << "start " << start;
      }
    }
    const Json message = chat(server, sent)["message"];
    // Kept: a loop over a part of a temporary would outlive the temporary.
    const Json after = server.chatModel();
    for (const Json& c : after["conversations"]) {
      if (c["id"] != "2") continue;
      EXPECT_EQ(c["last_message"], "Chào chị");
      EXPECT_EQ(c["last_message_at"], message["created_at"]);
      EXPECT_EQ(c["last_message_by"]["id"], "1");
    }
  }
}

// A conversation marked read answers its id and a zero count, and the model's list shows it
// read; an unknown conversation is refused with a message.
TEST(TestServerChatModel, MarkingAConversationReadClearsItsCount) {
  TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
  const Json answer = server.control("POST", kChat, {{"action", "mark_as_read"}, {"conversation_id", "1"}});
  EXPECT_EQ(answer["status"], "success");
  EXPECT_EQ(answer["data"]["conversation_id"], "1");
  EXPECT_EQ(answer["data"]["unread_count"], 0);
  const Json model = server.chatModel();
  for (const Json& c : model["conversations"]) {
    if (c["id"] == "1") {
      EXPECT_EQ(c["unread_count"], 0);
    }
  }
  try {
    server.control("POST", kChat, {{"action", "mark_as_read"}, {"conversation_id", "nobody"}});
    ADD_FAILURE() << "an unknown conversation was marked read";
  } catch (const std::runtime_error& refused) {
    EXPECT_NE(std::string(refused.what()).find("404: {\"status\":\"error\",\"message\":"), std::string::npos)
        << refused.what();
  }
}

}  // namespace
}  // namespace qv::test
