// Realtime chat events applied in batches, as the socket delivers them.
#include "app/chat/sync/chat_sync_events.h"
#include "tests/app/chat/sync/chat_sync_store_test_support.h"

namespace qv::chat::test {
namespace {

using store::MessageStatus;

// 2024-05-01 08:00:00 at +07:00, and one minute later each step.
constexpr std::int64_t kEight = 1714525200000;
// One-digit minutes get a leading zero, so 4 gives "2024-05-01 08:04:00". The text carries no
// zone, and nothing carries over into the hour, so callers keep the minute between 0 and 59.
std::string atMinute(int minute) { return "2024-05-01 08:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + ":00"; }

// The payload names its own conversation, independently of the one that event() puts on the
// envelope. Both default to "c1"; a test that needs them to differ has to set one of them.
Json messagePayload(const std::string& id, const std::string& sender, int minute, const std::string& body = "chào",
                    const std::string& conversation = "c1") {
  return {{"id", id}, {"conversation_id", conversation}, {"sender_id", sender}, {"message_type", "text"},
          {"content", body}, {"created_at", atMinute(minute)}};
}

// Passing std::nullopt gives an event whose envelope names no conversation, which is different
// from leaving the argument out: that means "c1".
RealtimeEvent event(const std::string& kind, Json payload, std::optional<std::string> conversation = "c1") {
  return RealtimeEvent{kind, std::move(conversation), std::move(payload)};
}

RealtimeEvent newMessage(Json message) { return event("message.new", {{"message", std::move(message)}}); }

// A payload with type, name and participants is complete enough to be stored as a conversation
// row, unlike the bare id and name used further down for a partial update.
Json conversationPayload(const std::string& id, const std::string& name) {
  return {{"id", id}, {"conversation_type", "group"}, {"name", name},
          {"participants", Json::array({{{"id", "u1"}, {"name", "An"}}, {{"id", kSelf}, {"name", "Tôi"}}})}};
}

class EventsTest : public ChatSyncStoreTest {
 protected:
  // The base fixture has to be ready before write() can be used. Only c1 and c2 get rows, so c3
  // and c9 are unknown conversations in the tests below.
  void SetUp() override {
    ChatSyncStoreTest::SetUp();
    write([](WriteContext& c) { storeConversations(c, {groupOf("c1"), groupOf("c2")}); });
  }
  // One call is one batch inside one write, and the returned effects cover that batch alone. Log
  // lines, however, pile up in warnings_ over all the calls of a test.
  StoreEffects apply(const std::vector<RealtimeEvent>& events) {
    return write([&](WriteContext& c) {
      applyEvents(c, events, [this](const std::string& line) { warnings_.push_back(line); });
    });
  }
  std::vector<std::string> warnings_;
};

// Unread goes 0 to 1 with the first m1. The repeat, the edit and the user's own m2 each add
// nothing, so the batch ends at 1.
TEST_F(EventsTest, RepeatedNewMessageCountsOnceAndItsUpdateNever) {
  Json m = messagePayload("m1", "u1", 1);
  Json edited = m;
  edited["content"] = "chào bạn";
  StoreEffects effects = apply({newMessage(m), newMessage(m), event("message.updated", {{"message", edited}}),
                                newMessage(messagePayload("m2", kSelf, 2, "của tôi"))});
  auto c1 = conversation("c1");
  EXPECT_EQ(c1->unreadCount, 1);
  // The preview follows the newest message, here the user's own from minute 2, although that
  // message does not count as unread.
  EXPECT_EQ(c1->lastMsgPreview, std::string("của tôi"));
  EXPECT_EQ(message("srv:m1")->body, std::string("chào bạn"));
  // Effects carry the bare server ids, while stored messages are looked up with the "srv:" prefix.
  // The three events about m1 leave one entry in the set.
  EXPECT_EQ(effects.touchedMessageIds, (std::set<std::string>{"m1", "m2"}));
  // The same message in a later batch checks that a repeat is recognised from what is stored, and
  // not just from what the current batch has already seen.
  apply({newMessage(m)});
  EXPECT_EQ(conversation("c1")->unreadCount, 1);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(EventsTest, ReadReceiptBetweenTwoOwnMessagesSeesOnlyTheEarlier) {
  apply({newMessage(messagePayload("a", kSelf, 1)), newMessage(messagePayload("b", kSelf, 5))});
  // Minute 3 lies between the messages of minutes 1 and 5, so the other member's receipt covers a
  // and must leave b as sent.
  apply({event("read", {{"user_id", "u1"}, {"read_at", atMinute(3)}})});
  EXPECT_EQ(message("srv:a")->status, MessageStatus::seen);
  EXPECT_EQ(message("srv:b")->status, MessageStatus::sent);
}

TEST_F(EventsTest, OwnReadElsewhereZeroesUnreadAndNeverMovesTheMarkBack) {
  apply({newMessage(messagePayload("a", "u1", 1)), newMessage(messagePayload("b", "u1", 2))});
  ASSERT_EQ(conversation("c1")->unreadCount, 2);
  apply({event("read", {{"user_id", kSelf}, {"read_at", atMinute(10)}})});
  EXPECT_EQ(conversation("c1")->unreadCount, 0);
  EXPECT_EQ(conversation("c1")->lastReadSeq, kEight + 10 * 60'000);  // a time without zone is at +07:00
  // The first event is older than the stored mark, 4 against 10. The second is later but names no
  // reader, so it must not be taken for the user's own read; either one being applied would change
  // the value checked next.
  apply({event("read", {{"user_id", kSelf}, {"read_at", atMinute(4)}}), event("read", {{"read_at", atMinute(20)}})});
  EXPECT_EQ(conversation("c1")->lastReadSeq, kEight + 10 * 60'000);
}

TEST_F(EventsTest, DeletionsRecallsAndReactions) {
  apply({newMessage(messagePayload("a", "u1", 1, "bí mật")), newMessage(messagePayload("b", "u1", 2))});
  apply({event("message.deleted", {{"message_id", "a"}, {"user_id", "u1"}})});  // hidden for u1 only
  EXPECT_FALSE(message("srv:a")->deleted);
  // What turns the deletion into one for everybody is recalled_by; the user_id is the same as in
  // the event before, which left the message visible.
  apply({event("message.deleted", {{"message_id", "a"}, {"user_id", "u1"}, {"recalled_by", "u1"}})});
  EXPECT_TRUE(message("srv:a")->deleted);
  EXPECT_FALSE(message("srv:a")->body);
  // The normalised copy has to go together with the body, or the recalled text would still be in
  // the row.
  EXPECT_FALSE(message("srv:a")->bodyNorm);

  apply({event("reaction", {{"message_id", "b"}, {"reactions", {{"👍", Json::array({"u1"})}}}})});
  EXPECT_EQ(message("srv:b")->reactions, std::string(R"({"👍":["u1"]})"));
  apply({event("reaction", {{"message_id", "b"}, {"reactions", Json::array({"👍"})}})});  // a list: ignored
  EXPECT_EQ(message("srv:b")->reactions, std::string(R"({"👍":["u1"]})"));
  // The intent's target is the message id, a bar and the emoji. The server's empty object then
  // removes 👍, and the queued add is laid over that result as "me", so a toggle not yet sent does
  // not vanish from the stored reactions.
  enqueueIntent("reaction", "b|❤️", {{"add", true}});
  apply({event("reaction", {{"message_id", "b"}, {"reactions", Json::object()}})});
  EXPECT_EQ(message("srv:b")->reactions, std::string(R"({"❤️":["me"]})"));  // the pending toggle stays
}

TEST_F(EventsTest, ConversationEventsStoreFetchOrRemove) {
  StoreEffects effects = apply({
      event("conversation.updated", {{"conversation", conversationPayload("c3", "Nhóm mới")}}),
      event("conversation.updated", {{"id", "c1"}, {"name", "Chỉ có tên"}}),
      event("member.left", {{"user_id", "u1"}}, "c2"),
      newMessage(messagePayload("x", "u1", 1, "hi", "c9")),
  });
  ASSERT_TRUE(conversation("c3"));
  EXPECT_EQ(conversation("c3")->title, std::string("Nhóm mới"));
  EXPECT_EQ(conversation("c1")->title, std::string("Nhóm c1"));  // a partial update is fetched, not stored
  // c1 comes from the partial update, c2 from another member leaving, and c9 from a message whose
  // conversation has no row. c3 arrived complete, so nothing has to be fetched for it.
  EXPECT_EQ(effects.missingConversationIds, (std::set<std::string>{"c1", "c2", "c9"}));
  // The payload's c9 wins over the envelope's default c1, and the message is kept even though its
  // conversation is not stored yet.
  EXPECT_EQ(messagesOf("c9").size(), 1u);

  // The message x went to c9, so c1 needs a message of its own here for the check that messages
  // outlive their conversation row.
  write([](WriteContext& c) { writeMessagePage(c, {serverText("k", "giữ lại", 1000, "u1", "c1")}); });
  apply({event("member.left", {{"user_id", kSelf}}, "c1"), event("conversation.removed", Json::object(), "c2")});
  EXPECT_FALSE(conversation("c1"));
  EXPECT_FALSE(conversation("c2"));
  EXPECT_EQ(messagesOf("c1").size(), 1u);  // only the conversation row goes
}

TEST_F(EventsTest, MalformedEventIsDroppedAndTheRestOfItsBatchApplied) {
  std::vector<RealtimeEvent> batch;
  for (int i = 0; i < 19; ++i) batch.push_back(newMessage(messagePayload("m" + std::to_string(i), "u1", i)));
  Json broken = conversationPayload("c1", "Đổi tên");
  broken["tags"] = "VIP";  // not a list
  // The broken event lands in the middle, with ten messages before it and nine after, so both a
  // batch that stops at the error and one that is rolled back would miss the count of 19.
  batch.insert(batch.begin() + 10, event("conversation.updated", {{"conversation", broken}}));
  StoreEffects effects = apply(batch);

  EXPECT_EQ(messagesOf("c1").size(), 19u);
  EXPECT_EQ(conversation("c1")->unreadCount, 19);
  // The old title shows that the malformed update wrote nothing, not even the valid new name it
  // carried.
  EXPECT_EQ(conversation("c1")->title, std::string("Nhóm c1"));
  EXPECT_EQ(effects.touchedMessageIds.size(), 19u);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("conversation.updated"), std::string::npos) << warnings_[0];
}

TEST_F(EventsTest, AMessageEventWithoutAnIdIsDroppedWithALogLine) {
  Json unnamed = messagePayload("x", "u1", 1);
  unnamed.erase("id");
  // The event without an id comes first, so the valid message after it also proves that the batch
  // goes on.
  StoreEffects effects = apply({event("message.updated", {{"message", unnamed}}), newMessage(messagePayload("m", "u1", 2))});
  EXPECT_EQ(messagesOf("c1").size(), 1u);
  EXPECT_EQ(effects.touchedMessageIds, (std::set<std::string>{"m"}));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("message.updated"), std::string::npos) << warnings_[0];
}

// No database is involved: the sets are computed from the events and the user's own id alone. When
// the user leaves or the conversation is removed both sets stay empty, since nothing is left to
// read again.
TEST(EventConversations, EachEventNamesTheConversationsToReadAgain) {
  struct Case {
    const char* name;
    RealtimeEvent event;
    // A message asks for its conversation's messages only; updates, read receipts and another
    // member leaving ask for the detail as well.
    std::set<std::string> withMessages, withDetail;
  };
  const Case cases[] = {
      {"a message by its event's conversation", event("message.new", {{"message", messagePayload("m", "u1", 1)}}, "c1"),
       {"c1"}, {}},
      {"a message by its own conversation", event("message.new", {{"message", messagePayload("m", "u1", 1, "x", "c4")}},
                                                  std::nullopt),
       {"c4"}, {}},
      {"a message sent as the payload", event("message.updated", messagePayload("m", "u1", 1, "x", "c5"), std::nullopt),
       {"c5"}, {}},
      {"a conversation update", event("conversation.updated", {{"conversation", {{"id", "c6"}}}}, std::nullopt),
       {"c6"}, {"c6"}},
      {"a read receipt", event("read", {{"user_id", "u1"}}, "c2"), {"c2"}, {"c2"}},
      {"another member leaving", event("member.left", {{"user_id", "u1"}}, "c2"), {"c2"}, {"c2"}},
      {"the user leaving", event("member.left", {{"user_id", kSelf}}, "c2"), {}, {}},
      {"a removal", event("conversation.removed", Json::object(), "c2"), {}, {}},
      {"nothing named", event("reaction", {{"message_id", "m"}}, std::nullopt), {}, {}},
  };
  for (const Case& c : cases) {
    const EventConversations named = conversationsOfEvents({c.event}, kSelf);
    EXPECT_EQ(named.withMessages, c.withMessages) << c.name;
    EXPECT_EQ(named.withDetail, c.withDetail) << c.name;
  }
}

TEST_F(EventsTest, PictureCountCaptionIsStoredWithoutBody) {
  Json pictures = messagePayload("p", "u1", 1, "[3 ảnh]");
  pictures["message_type"] = "image";
  pictures["attachments"] = Json::array();
  for (int i = 0; i < 3; ++i) {
    pictures["attachments"].push_back({{"type", "image"}, {"url", "/files/p" + std::to_string(i) + ".jpg"},
                                       {"thumbnail_url", "/t/p" + std::to_string(i) + ".jpg"}});
  }
  StoreEffects effects = apply({newMessage(pictures)});
  auto row = message("srv:p");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->kind, store::MessageKind::image);
  // The text "[3 ảnh]" only counts the pictures, so it is dropped rather than stored as something
  // the sender wrote. The preview below comes from the message kind instead.
  EXPECT_FALSE(row->body);
  EXPECT_EQ(attachmentsOf("srv:p").size(), 3u);
  EXPECT_EQ(effects.newThumbIds.size(), 3u);
  EXPECT_EQ(conversation("c1")->lastMsgPreview, std::string("[Hình ảnh]"));
}

// The message may sit under "message" or be the payload itself. The first two calls dereference
// the result directly, so they rely on a value being returned.
TEST_F(EventsTest, MessageOfEventReadsTheMessageOrNothing) {
  EXPECT_EQ(messageOfEvent({{"message", messagePayload("a", "u1", 1)}}, kBaseUrl, kSelf)->serverId, std::string("a"));
  EXPECT_EQ(messageOfEvent(messagePayload("b", "u1", 1), kBaseUrl, kSelf)->serverId, std::string("b"));
  EXPECT_FALSE(messageOfEvent({{"content", "không có id"}}, kBaseUrl, kSelf));
  EXPECT_FALSE(messageOfEvent({{"id", "c"}}, kBaseUrl, kSelf));  // no conversation: the normaliser refuses it
}

}  // namespace
}  // namespace qv::chat::test
