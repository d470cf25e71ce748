// What a chat action gives its caller for each kind of answer of the scripted server, and the
// payload a success carries.
#include "tests/app/chat/sync/chat_sync_server_test_support.h"

namespace qv::chat::test {
namespace {

class ChatCallFailuresTest : public ChatSyncServerTest {};

Json withRetryAfter(Json rule) {
  rule["headers"] = {{"Retry-After", "1"}};
  return rule;
}

TEST_F(ChatCallFailuresTest, EachAnswerGivesItsResultOrFailure) {
  enum class Expect { Result, Api, Http };
  struct Case {
    const char* name;
    Json rule;
    Expect expect;
    std::string message;  // of the ApiFailure
    std::optional<int> status;
  };
  const Json ok = Json::parse(R"({"status": "success", "code": 404})");
  const Case cases[] = {
      {"404 with a message", chatRule("probe", 404, {{"message", "Không có hội thoại"}}), Expect::Api,
       "Không có hội thoại", 404},
      {"404 with a plain text body", chatRule("probe", 404, "Not Found"), Expect::Api, "Lỗi 404", 404},
      {"404 with a map without message", chatRule("probe", 404, {{"status", "error"}}), Expect::Api, "Lỗi 404", 404},
      {"409 whose message is a number", chatRule("probe", 409, {{"message", 12}}), Expect::Api, "12", 409},
      {"403 with a list body", chatRule("probe", 403, Json::array({1})), Expect::Api, "Lỗi 403", 403},
      {"401 stays the client's error", chatRule("probe", 401, {{"code", "token_revoked"}}), Expect::Http, "", 401},
      {"408 stays the client's error", chatRule("probe", 408, {{"message", "chậm"}}), Expect::Http, "", 408},
      {"429 after every re-send stays the client's error",
       withRetryAfter(chatRule("probe", 429, {{"message", "chậm lại"}}, 4)), Expect::Http, "", 429},
      {"500 stays the client's error", chatRule("probe", 500, {{"message", "sập"}}), Expect::Http, "", 500},
      {"a status other than success", chatRule("probe", 200, {{"status", "fail"}}), Expect::Api, "Máy chủ báo lỗi",
       std::nullopt},
      {"a refusal with its message", chatRule("probe", 200, {{"status", "error"}, {"message", "Bị chặn"}}), Expect::Api,
       "Bị chặn", std::nullopt},
      {"an answer that is not a map", chatRule("probe", 200, Json::array({1, 2})), Expect::Api,
       "Phản hồi không hợp lệ từ máy chủ", std::nullopt},
      {"an answer that is not JSON", chatRule("probe", 200, "<html>ok</html>"), Expect::Api,
       "Phản hồi không hợp lệ từ máy chủ", std::nullopt},
      {"a success is the whole map, its code unread", chatRule("probe", 200, ok), Expect::Result, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script(Json::array({c.rule}));
    const server::Outcome outcome = call("probe");
    switch (c.expect) {
      case Expect::Result:
        ASSERT_TRUE(outcome.ok()) << server::failureDisplayText(*outcome.failure);
        EXPECT_EQ(outcome.value, ok);
        break;
      case Expect::Api: {
        ASSERT_FALSE(outcome.ok());
        const auto* failure = std::get_if<server::ApiFailure>(&*outcome.failure);
        ASSERT_NE(failure, nullptr) << server::failureDisplayText(*outcome.failure);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->status, c.status);
        break;
      }
      case Expect::Http: {
        ASSERT_FALSE(outcome.ok());
        const auto* error = std::get_if<HttpError>(&*outcome.failure);
        ASSERT_NE(error, nullptr) << server::failureDisplayText(*outcome.failure);
        EXPECT_EQ(error->status(), c.status);
        break;
      }
    }
  }
}

TEST_F(ChatCallFailuresTest, TheBodyIsTheActionThenItsParameters) {
  server.script(Json::array({chatRule("probe", 200, {{"status", "success"}})}));
  ASSERT_TRUE(call("probe", {{"conversation_id", "c1"}, {"user_ids", {"a", "b"}}}).ok());
  const Json body = chatRequests("probe").at(0)["body"];
  EXPECT_EQ(body["conversation_id"], "c1");
  EXPECT_EQ(body["user_ids"], Json::array({"a", "b"}));
  EXPECT_EQ(body["id"], kSelfId);
}

}  // namespace
}  // namespace qv::chat::test
