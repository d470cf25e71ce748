// The pending-intent queue inside the real sync worker against the scripted server: an intent the
// user replaced while the older one was on its way, the labels a "tags" answer stores, and the
// reactions a toggle writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/chat/sync/chat_sync_outbox_test_support.h"

namespace qv::chat {
namespace {

using test::kChatPath;
using test::OutboxTest;

struct FailedOlder {
  const char* name;
  int status;
  const char* body;
  const char* logged;  // what the queue logs of the older intent
};

class ReplacedIntentTest : public OutboxTest, public ::testing::WithParamInterface<FailedOlder> {};

// The user pins, the queue sends it, the user unpins while the call is on its way, and the call
// then fails: its bookkeeping is the older intent's own, so the unpin is neither dropped nor held
// back, and goes out in the next pass.
TEST_P(ReplacedIntentTest, TheNewerIntentStaysAndIsSentAfterTheOlderOneFails) {
  const FailedOlder& failed = GetParam();
  server.script(Json::array({{{"path", kChatPath},
                              {"action", "update_conversation_settings"},
                              {"status", failed.status},
                              {"body", Json::parse(failed.body)},
                              {"times", 1},
                              {"hold", "older"}}}));
  session::ConversationActions actions(*database);
  awaitAction([&](auto done) { actions.setPinned("c1", true, done); });
  start();
  ASSERT_TRUE(until([&] { return bodiesOf("update_conversation_settings").size() == 1; }));
  awaitAction([&](auto done) { actions.setPinned("c1", false, done); });
  ASSERT_EQ(release("older"), 1);

  ASSERT_TRUE(until([&] { return bodiesOf("update_conversation_settings").size() == 2; }));
  const auto sent = bodiesOf("update_conversation_settings");
  EXPECT_EQ(sent[0]["is_pinned"], true);
  EXPECT_EQ(sent[1]["is_pinned"], false);
  ASSERT_TRUE(until([&] { return rows("SELECT kind FROM pending_intents").empty(); }));
  EXPECT_TRUE(logHolds(failed.logged));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReplacedIntentTest,
    ::testing::Values(FailedOlder{"refused", 200, R"({"status": "error", "message": "Không có quyền"})",
                                  "pin c1: server từ chối, bỏ ý định: "},
                      FailedOlder{"serverError", 500, R"({"status": "error"})", "pin c1: lỗi lượt 1: "}),
    [](const auto& info) { return std::string(info.param.name); });

struct TagsAnswer {
  const char* name;
  const char* body;
  const char* labels;  // the stored labels afterwards; nullptr: NULL
};

class TagsAnswerTest : public OutboxTest, public ::testing::WithParamInterface<TagsAnswer> {};

TEST_P(TagsAnswerTest, OnlyAListInTheAnswerReplacesTheLabels) {
  const TagsAnswer& answer = GetParam();
  execute(R"(INSERT INTO conversations (id, type, labels) VALUES ('c1', 0, '["VIP"]'))");
  server.script(Json::array({test::rule("update_conversation_tags", 200, Json::parse(answer.body), 1)}));
  awaitAction([&](auto done) {
    database->intentsDao().enqueue("tags", "c1", {{"tags", Json::array({"VIP"})}},
                                   [done](db::DbOutcome<std::int64_t> queued) { done(queued.ok() ? "" : queued.error()); });
  });
  start();
  ASSERT_TRUE(until([&] { return rows("SELECT kind FROM pending_intents").empty(); }));
  ASSERT_EQ(bodiesOf("update_conversation_tags").size(), 1u);
  EXPECT_EQ(bodiesOf("update_conversation_tags")[0]["tags"], Json::array({"VIP"}));
  const Json stored = rows("SELECT labels IS NULL AS none, labels FROM conversations WHERE id = 'c1'")[0];
  if (answer.labels == nullptr) {
    EXPECT_EQ(stored["none"], 1) << stored.dump();
  } else {
    EXPECT_EQ(stored["labels"], answer.labels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TagsAnswerTest,
    ::testing::Values(TagsAnswer{"list", R"({"status": "success", "data": {"tags": ["VIP", 7]}})", R"(["VIP","7"])"},
                      TagsAnswer{"emptyList", R"({"status": "success", "data": {"tags": []}})", nullptr},
                      TagsAnswer{"noList", R"({"status": "success"})", R"(["VIP"])"},
                      TagsAnswer{"nullList", R"({"status": "success", "data": {"tags": null}})", R"(["VIP"])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutboxTest, AReactionToggleKeepsTheStoredOrderOfTheEmojis) {
  // Nothing reaches the server: only the stored reactions and the queued intents are looked at.
  server.script(Json::array({{{"path", "*"}, {"silent", true}}}));
  start();
  const std::string me = account.session.userId;
  execute(R"(INSERT INTO messages (server_id, client_id, conversation_id, sender_id, kind, status, created_at, reactions) )"
          R"(VALUES ('s1', 'k1', 'c1', 'u9', 0, 2, 1000, '{"👍":["u2"],"❤":["u3"]}'))");
  struct Step {
    const char* emoji;
    std::string stored;
  };
  const std::vector<Step> steps = {
      {"😂", R"({"👍":["u2"],"❤":["u3"],"😂":[")" + me + R"("]})"},
      {"👍", R"({"👍":["u2",")" + me + R"("],"❤":["u3"],"😂":[")" + me + R"("]})"},
      {"😂", R"({"👍":["u2",")" + me + R"("],"❤":["u3"]})"},
      {"👍", R"({"👍":["u2"],"❤":["u3"]})"},
  };
  for (const Step& step : steps) {
    awaitAction([&](auto done) { chatActions->toggleReaction("s1", step.emoji, done); });
    EXPECT_EQ(rows("SELECT reactions FROM messages WHERE server_id = 's1'")[0]["reactions"], step.stored) << step.emoji;
  }
  EXPECT_EQ(rows("SELECT target, payload FROM pending_intents ORDER BY target"),
            Json::parse(R"([{"target": "s1|👍", "payload": "{\"add\":false}"},)"
                        R"( {"target": "s1|😂", "payload": "{\"add\":false}"}])"));
}

}  // namespace
}  // namespace qv::chat
