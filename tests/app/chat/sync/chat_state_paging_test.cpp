// A conversation's message page and paging state, and the message view's caches.
#include "app/chat/sync/chat_state_caches.h"
#include "app/chat/sync/chat_state_paging.h"
#include "app/store/store_schema.h"
#include "tests/app/chat/sync/chat_state_test_support.h"

namespace qv::chat::test {
namespace {

using store::MessageRow;

class MessagePageTest : public ChatStateTest {
 protected:
  // An empty seq stands for a message that has not been sent yet. Sender, kind, status and
  // creation time are the same for every row, so they cannot explain an order seen in a test.
  void storeMessage(const std::string& clientId, std::optional<std::int64_t> seq, store::OptText serverId = {},
                    const std::string& conversation = "c1") {
    write("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, status, created_at, "
          "deleted) VALUES (?, ?, ?, ?, 'u1', 0, 2, 1, 0)",
          {clientId, db::nullableText(serverId), conversation, db::nullableInt(seq)});
  }
  static std::vector<std::string> clientIds(const std::vector<MessageRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.clientId);
    return ids;
  }
};

TEST_F(MessagePageTest, ThePageIsTheNewestFirstAndFollowsCommits) {
  storeMessage("m1", 100, "s1");
  storeMessage("m2", 200, "s2");
  storeMessage("tie-a", 300, "s3");
  storeMessage("tie-b", 300, "s4");            // same seq: the larger server id first
  storeMessage("tie-c", 300, std::nullopt);    // same seq, no server id: after those with one
  storeMessage("other", 900, "s9", "c2");
  // Each result is kept, so the test can tell the first page from later ones.
  std::vector<std::vector<MessageRow>> pages;
  // Five messages belong to c1 and the limit is 4, so the oldest, "m1", falls off. "other" has the
  // highest seq of all but belongs to c2.
  db::DbWatch watch = ui_->messagesDao().watchPage("c1", 4, [&](db::DbOutcome<std::vector<MessageRow>> rows) {
    ASSERT_TRUE(rows.ok()) << rows.error();
    pages.push_back(rows.take());
  });
  ASSERT_TRUE(pumpUntil([&] { return pages.size() == 1; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(clientIds(pages[0]), (std::vector<std::string>{"tie-b", "tie-a", "tie-c", "m2"}));

  storeMessage("sending-1", std::nullopt);
  storeMessage("sending-2", std::nullopt);
  // Two commits may arrive as one result or as two, so the wait looks at the newest row and not at
  // the number of pages.
  ASSERT_TRUE(pumpUntil([&] { return clientIds(pages.back()).front() == "sending-2"; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(clientIds(pages.back()), (std::vector<std::string>{"sending-2", "sending-1", "tie-b", "tie-a"}))
      << "unsent messages stay at the newest end, in the order they were written";
  // A row stored without a seq reads back with this key, which is what places it before every
  // numbered message.
  EXPECT_EQ(pages.back()[0].sortKey, store::kUnsequenced);

  // The one-time read gives the same order as the watch, here cut to two rows.
  auto once = valueOf(await<std::vector<MessageRow>>([&](auto done) { ui_->messagesDao().readPage("c1", 2, done); }));
  EXPECT_EQ(clientIds(once), (std::vector<std::string>{"sending-2", "sending-1"}));
}

// Creating a holder sends one request, and reading it again sends none. The reads below create
// three holders: c1 and c2 in the first scope, and c1 in the second.
TEST_F(MessagePageTest, AListsPagingStartsOnceAndAsksTheWorkerToCatchUp) {
  const auto& holder = messageListProvider("c1");
  std::shared_ptr<MessagePaging> paging = scope().read(holder);
  EXPECT_EQ(paging->state(), (MessagePagingState{50, false, false}));
  EXPECT_EQ(scope().read(holder), paging) << "the same holder each time";
  EXPECT_NE(scope().read(messageListProvider("c2")), paging);
  std::unique_ptr<Scope> other = makeAccountScope();
  EXPECT_NE(other->read(holder), paging) << "each account has its own";

  ASSERT_TRUE(qv::test::pollUntil([&] { return received_->copy().size() == 3; }, nullptr, kWaitGuardSeconds));
  std::vector<std::string> asked;
  for (const auto& sent : received_->copy()) {
    EXPECT_EQ(sent.requestId, server::kOneWay);
    EXPECT_EQ(sent.request.kind, "catch_up_conversation");
    asked.push_back(sent.request.fields.value("conversationId", ""));
  }
  // The repeated read of c1 in the first scope left no entry. The last "c1" comes from the other
  // account's scope.
  EXPECT_EQ(asked, (std::vector<std::string>{"c1", "c2", "c1"}));

  std::vector<MessagePagingState> heard;
  Subscription listening = paging->notifier().listen([&](const MessagePagingState& s) { heard.push_back(s); });
  paging->set(paging->state().copyWith(true));
  // The arguments are the three state fields in order, and trailing ones may be left out. The
  // first copy turns {50, false, false} into {50, true, false}, and this one gives {100, false,
  // true}.
  paging->set(paging->state().copyWith(false, 100, true));
  // The result equals the current state, so listeners are not called: three sets, two values
  // heard.
  paging->set(paging->state().copyWith(false));
  EXPECT_EQ(heard, (std::vector<MessagePagingState>{{50, true, false}, {100, false, true}}))
      << "a copy keeps what it is not given, and only changes are heard";
}

// A page of one message whose client id names the conversation.
std::vector<MessageRow> pageOf(const std::string& conversation) {
  MessageRow row;
  row.clientId = conversation + "-m";
  row.conversationId = conversation;
  return {row};
}

// Both ends are included: numbered(3, 41) gives 39 ids.
std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> ids;
  for (int i = from; i <= to; ++i) ids.push_back("c" + std::to_string(i));
  return ids;
}

// Each map holds 40 conversations and drops the one whose last store is oldest. Storing an id
// again moves it to the newest end, but reading it does not, so this is not an order of last use.
TEST(MessageListCachesTest, BothMapsKeepTheFortyMostRecentlyStored) {
  MessageListCaches caches;
  for (const auto& id : numbered(1, 40)) {
    caches.put(id, pageOf(id));
    caches.storeAttachments(id, {{id + "-m", {}}});
  }
  EXPECT_EQ(caches.messageConversations(), numbered(1, 40));
  ASSERT_NE(caches.messages("c1"), nullptr);
  EXPECT_EQ(caches.messages("c1")->front().clientId, "c1-m");
  EXPECT_EQ(caches.messageConversations(), numbered(1, 40)) << "reading keeps the order";

  caches.put("c1", pageOf("c1"));  // stored again: the newest
  caches.storeAttachments("c1", {});
  caches.put("c41", pageOf("c41"));
  caches.storeAttachments("c41", {});
  // Storing c1 again leaves c2 as the oldest, and c41 then pushes c2 out. What remains is c3 to
  // c40, c1, c41, again 40 ids. Inserting before the last element puts c1 ahead of c41.
  std::vector<std::string> expected = numbered(3, 41);
  expected.insert(expected.end() - 1, "c1");
  EXPECT_EQ(caches.messageConversations(), expected);
  EXPECT_EQ(caches.attachmentConversations(), expected);
  EXPECT_EQ(caches.messages("c2"), nullptr) << "the longest stored one went";
  EXPECT_EQ(caches.attachments("c2"), nullptr);
  ASSERT_NE(caches.attachments("c1"), nullptr);
  EXPECT_TRUE(caches.attachments("c1")->empty()) << "the newer value replaced the old one";
}

// Reading the provider twice in one scope gives the same object, so pages put in earlier are found
// later. A second scope starts with its own empty caches.
TEST_F(MessagePageTest, EachAccountHasItsOwnCaches) {
  std::shared_ptr<MessageListCaches> caches = scope().read(messageListCachesProvider);
  caches->put("c1", pageOf("c1"));
  EXPECT_EQ(scope().read(messageListCachesProvider), caches);
  std::unique_ptr<Scope> other = makeAccountScope();
  EXPECT_EQ(other->read(messageListCachesProvider)->messages("c1"), nullptr);
}

}  // namespace
}  // namespace qv::chat::test
