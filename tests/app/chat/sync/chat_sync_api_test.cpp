// The typed chat calls of sync against the scripted server on loopback: the parameters each call
// sends and the records it reads from the answer.
#include "app/chat/sync/chat_sync_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_envelope.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"

namespace qv::chat {
namespace {

using qv::test::pumpUntil;

constexpr const char* kChatPath = "/api/v1/app/api-chat";

class ChatSyncApiTest : public ::testing::Test {
 protected:
  ChatSyncApiTest() {
    core::StoredSession s;
    s.baseUrl = server.baseUrl();
    s.userId = "u7";
    s.accessToken = "acc-1";
    s.refreshToken = "ref-1";
    s.accessExpiresAt = manual.nowMillis() + 3600'000;
    keeper = std::make_unique<server::SessionKeeper>(s, server::SessionKeeper::Callbacks{});
    chat = server::ChatApi::create(*keeper);
    api = std::make_unique<ChatSyncApi>(*chat, server.baseUrl(), "u7",
                                        [this](const std::string& line) { warnings.push_back(line); });
  }

  // Answers the action with a success envelope around the given fields.
  void answer(const char* action, const Json& fields) {
    Json body = {{"status", "success"}, {"message", ""}};
    body.update(fields);
    server.script(Json::array({{{"path", kChatPath}, {"action", action}, {"status", 200}, {"body", body}}}), true);
  }

  // Starts a call and runs the loop until it reports.
  template <class T, class Start>
  SyncResult<T> run(Start start) {
    std::optional<SyncResult<T>> result;
    start([&](SyncResult<T> r) { result = std::move(r); });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    return result.value_or(SyncResult<T>::failed(server::StateFailure{"no result"}));
  }

  // The parameters of the last chat request, without the session's fields.
  Json lastParams() {
    Json last;
    for (const Json& r : server.requests()) {
      if (r["path"] == kChatPath) last = r["body"];
    }
    last.erase("id");
    last.erase("tokenLoginApp");
    return last;
  }

  ManualClock manual;
  ScopedClock scoped{manual};
  test::TestServer server;
  std::unique_ptr<server::SessionKeeper> keeper;
  std::unique_ptr<server::ChatApi> chat;
  std::unique_ptr<ChatSyncApi> api;
  std::vector<std::string> warnings;
};

using ConversationPage = ServerPage<store::IncomingConversation>;
using MessagePage = ServerPage<store::IncomingMessage>;

void expectMalformed(const std::optional<server::Failure>& failure) {
  ASSERT_TRUE(failure);
  const auto* refused = std::get_if<server::ApiFailure>(&*failure);
  ASSERT_NE(refused, nullptr) << server::failureDisplayText(*failure);
  EXPECT_EQ(refused->message, server::invalidAnswerText());
  EXPECT_EQ(refused->status, std::nullopt);
}

TEST_F(ChatSyncApiTest, AConversationPageAsksFiftyOfAllAndReadsTheUsersSettings) {
  answer("get_conversations", Json::parse(R"({"user_settings": true, "data": {
      "conversations": [{"id": "c1", "type": "group", "name": "Chat với Khách 01",
                         "avatar": "http://localhost:9000/uploads/g.png", "settings": {"is_pinned": true}}],
      "has_more": true, "total": 120, "delta": true, "delta_supported": true}})"));
  const auto result = run<ConversationPage>(
      [&](auto done) { api->getConversations(2, std::int64_t{1714525200000}, done); });
  EXPECT_EQ(lastParams(), Json::parse(R"({"action": "get_conversations", "page": 2, "limit": 50,
                                          "unread_only": "false", "updated_after": "2024-05-01T01:00:00.000Z"})"));
  ASSERT_TRUE(result.ok()) << server::failureDisplayText(*result.failure);
  const ConversationPage& page = *result.value;
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.items[0].title, "Khách 01");
  EXPECT_EQ(page.items[0].avatarUrl, server.url("uploads/g.png"));
  EXPECT_EQ(page.items[0].pinned, true);
  EXPECT_TRUE(page.hasMore);
  EXPECT_EQ(page.total, 120);
  EXPECT_TRUE(page.delta);
  EXPECT_TRUE(page.deltaSupported);

  server.reset();
  answer("get_conversations", Json::parse(R"({"data": {"conversations": [{"id": "c2", "settings": {"is_pinned": true}}]}})"));
  const auto plain = run<ConversationPage>([&](auto done) { api->getConversations(1, std::nullopt, done); });
  EXPECT_EQ(lastParams(), Json::parse(R"({"action": "get_conversations", "page": 1, "limit": 50, "unread_only": "false"})"));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value->items.at(0).pinned, std::nullopt);
  EXPECT_FALSE(plain.value->hasMore);
}

TEST_F(ChatSyncApiTest, AMessagePageSendsOnlyTheBoundsItWasGiven) {
  struct Case {
    std::optional<std::string> afterId, beforeId;
    int page;
    Json params;
  };
  const Case cases[] = {
      {"m9", std::nullopt, 1,
       Json::parse(R"({"action": "get_messages", "conversation_id": "c1", "page": 1, "per_page": 50, "after_id": "m9"})")},
      {std::nullopt, "m3", 3,
       Json::parse(R"({"action": "get_messages", "conversation_id": "c1", "page": 3, "per_page": 50, "before_id": "m3"})")},
      {std::nullopt, std::nullopt, 1,
       Json::parse(R"({"action": "get_messages", "conversation_id": "c1", "page": 1, "per_page": 50})")},
  };
  for (const Case& c : cases) {
    server.reset();
    answer("get_messages", Json::parse(R"({"data": {"messages": [
        {"id": "m10", "conversation_id": "c1", "sender_id": "u2", "content": "[2 ảnh]", "message_type": "image",
         "created_at": "2024-05-01 08:00:00", "attachments": [{"url": "http://127.0.0.1:1/uploads/a.jpg"}]}],
        "has_more": false, "delta": true}})"));
    const auto result = run<MessagePage>([&](auto done) { api->getMessages("c1", c.afterId, c.beforeId, c.page, done); });
    EXPECT_EQ(lastParams(), c.params);
    ASSERT_TRUE(result.ok()) << server::failureDisplayText(*result.failure);
    ASSERT_EQ(result.value->items.size(), 1u);
    const store::IncomingMessage& m = result.value->items[0];
    EXPECT_EQ(m.seq, 1714525200000);
    EXPECT_EQ(m.body, std::nullopt);
    EXPECT_EQ(m.attachments.at(0).url, server.url("uploads/a.jpg"));
    EXPECT_TRUE(result.value->delta);
    EXPECT_FALSE(result.value->deltaSupported);
  }
}

TEST_F(ChatSyncApiTest, AConversationDetailIsReadWithTheUsersSettings) {
  for (const char* data : {R"({"conversation": {"id": "c4", "settings": {"is_pinned": true}}})",
                           R"({"conversation": null, "id": "c4", "settings": {"is_pinned": true}})"}) {
    server.reset();
    answer("get_conversation_detail", {{"data", Json::parse(data)}});
    const auto result =
        run<store::IncomingConversation>([&](auto done) { api->fetchConversation("c4", done); });
    EXPECT_EQ(lastParams(), Json::parse(R"({"action": "get_conversation_detail", "conversation_id": "c4"})"));
    ASSERT_TRUE(result.ok()) << data;
    EXPECT_EQ(result.value->id, "c4");
    EXPECT_EQ(result.value->pinned, true) << data;
  }
}

TEST_F(ChatSyncApiTest, AnAnswerThatCannotBeReadFailsTheRequestWithItsReasonLogged) {
  struct Case {
    const char* action;
    Json answer;
    std::string reason;
  };
  const Case cases[] = {
      {"get_conversations", Json::parse(R"({"data": [1, 2]})"), "\"data\" is not a map"},
      {"get_conversations", Json::parse(R"({"data": {"conversations": "c1"}})"), "\"conversations\" is not a list"},
      {"get_messages", Json::parse(R"({"data": {"messages": [], "total": "many"}})"), "\"total\" is not a number"},
      {"get_conversation_detail", Json::parse(R"({"data": {"conversation": "c4"}})"), "\"conversation\" is not a map"},
      {"get_conversation_detail", Json::parse(R"({"data": {"conversation": {"name": "x"}}})"),
       "conversation without an id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    server.reset();
    warnings.clear();
    answer(c.action, c.answer);
    const std::string action = c.action;
    std::optional<server::Failure> failure;
    if (action == "get_conversations") {
      failure = run<ConversationPage>([&](auto done) { api->getConversations(1, std::nullopt, done); }).failure;
    } else if (action == "get_messages") {
      failure = run<MessagePage>([&](auto done) { api->getMessages("c1", std::nullopt, std::nullopt, 1, done); }).failure;
    } else {
      failure = run<store::IncomingConversation>([&](auto done) { api->fetchConversation("c4", done); }).failure;
    }
    expectMalformed(failure);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(action), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
  }

  // A refusal of the server stays the server's.
  server.reset();
  server.script(Json::array({{{"path", kChatPath}, {"status", 200},
                              {"body", {{"status", "error"}, {"message", "Bị chặn"}}}}}));
  const auto refused = run<MessagePage>([&](auto done) { api->getMessages("c1", std::nullopt, std::nullopt, 1, done); });
  ASSERT_TRUE(refused.failure);
  EXPECT_EQ(std::get<server::ApiFailure>(*refused.failure).message, "Bị chặn");
}

TEST_F(ChatSyncApiTest, AnElementThatCannotBeReadIsSkippedWithALineNamingItAndTheRestKept) {
  answer("get_conversations", Json::parse(R"({"data": {"conversations": [
      {"id": "c1"}, "c2", {"_id": {"$oid": "c3"}, "tags": "VIP"}, {"name": "không mã"}, {"id": "c5"}],
      "has_more": true}})"));
  const auto conversations = run<ConversationPage>([&](auto done) { api->getConversations(1, std::nullopt, done); });
  ASSERT_TRUE(conversations.ok()) << server::failureDisplayText(*conversations.failure);
  ASSERT_EQ(conversations.value->items.size(), 2u);
  EXPECT_EQ(conversations.value->items[1].id, "c5");
  EXPECT_TRUE(conversations.value->hasMore);
  ASSERT_EQ(conversations.value->skipped.size(), 3u);
  EXPECT_EQ(conversations.value->skipped[0].id, std::nullopt);
  EXPECT_EQ(conversations.value->skipped[1].id, "c3");
  EXPECT_FALSE(conversations.value->everySkippedHasId());
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "Bỏ qua một mục không có mã của conversations trong get_conversations: not a map");
  EXPECT_EQ(warnings[1], "Bỏ qua mục c3 của conversations trong get_conversations: \"tags\" is not a list");
  EXPECT_EQ(warnings[2],
            "Bỏ qua một mục không có mã của conversations trong get_conversations: conversation without an id");

  server.reset();
  warnings.clear();
  answer("get_messages", Json::parse(R"({"data": {"messages": [
      {"id": "m2", "conversation_id": "c1"}, {"id": "m1"}], "delta": true}})"));
  const auto messages = run<MessagePage>([&](auto done) { api->getMessages("c1", std::nullopt, std::nullopt, 1, done); });
  ASSERT_TRUE(messages.ok());
  ASSERT_EQ(messages.value->items.size(), 1u);
  EXPECT_EQ(messages.value->items[0].serverId, "m2");
  EXPECT_TRUE(messages.value->everySkippedHasId());
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "Bỏ qua mục m1 của messages trong get_messages: message without a conversation id"});
}

TEST(ChatSyncApiValues, AnswerDataAndUtcTimes) {
  const Json whole = Json::parse(R"({"status": "success", "conversations": []})");
  EXPECT_EQ(&answerData(whole), &whole);
  const Json withNull = Json::parse(R"({"status": "success", "data": null})");
  EXPECT_EQ(&answerData(withNull), &withNull);
  EXPECT_EQ(answerData(Json::parse(R"({"data": {"a": 1}})")), Json::parse(R"({"a": 1})"));
  EXPECT_THROW(answerData(Json::parse(R"({"data": "x"})")), PayloadError);
  EXPECT_THROW(answerData(Json::array()), PayloadError);

  struct Case {
    std::int64_t millis;
    const char* text;
  };
  for (const Case& c : {Case{0, "1970-01-01T00:00:00.000Z"}, Case{1714525200000, "2024-05-01T01:00:00.000Z"},
                        Case{1714550399123, "2024-05-01T07:59:59.123Z"}, Case{-1, "1969-12-31T23:59:59.999Z"}}) {
    EXPECT_EQ(utcIsoMillis(c.millis), c.text);
  }
}

}  // namespace
}  // namespace qv::chat
