// The message list's rules: grouping, the unread divider, reactions, bubble corners, the failure
// hint and the quoted line of a reply.
#include <gtest/gtest.h>

#include "app/chat/messages/messages_rules.h"
#include "app/core/core_calendar.h"

namespace qv::chat {
namespace {

using store::MessageKind;
using store::MessageRow;

MessageRow message(const std::string& sender, std::int64_t at, std::optional<std::int64_t> seq = std::nullopt,
                   MessageKind kind = MessageKind::text) {
  MessageRow m;
  m.clientId = sender + std::to_string(at);
  m.senderId = sender;
  m.createdAt = at;
  m.seq = seq;
  m.kind = kind;
  return m;
}

std::int64_t localAt(int day, int hour, int minute) {
  return core::TimeZone::local().epochMillisOf({{2026, 3, day}, {hour, minute}});
}

TEST(GroupFlagsTest, GroupsEndAtAnotherSenderASystemNoteFiveMinutesFromTheStartOrAnotherDay) {
  struct Case {
    const char* name;
    std::vector<MessageRow> messages;
    std::vector<GroupFlags> flags;
  };
  const std::int64_t t = localAt(15, 10, 0);
  const std::vector<Case> cases = {
      {"one sender within five minutes", {message("a", t), message("a", t + 60'000), message("a", t + 120'000)},
       {{true, false}, {false, false}, {false, true}}},
      {"another sender", {message("a", t), message("b", t + 1'000)}, {{true, true}, {true, true}}},
      // 4 minutes, then 2 more: 6 minutes from the group's start.
      {"span from the start", {message("a", t), message("a", t + 240'000), message("a", t + 360'000)},
       {{true, false}, {false, true}, {true, true}}},
      {"midnight", {message("a", localAt(15, 23, 59)), message("a", localAt(16, 0, 0))}, {{true, true}, {true, true}}},
      {"a system note between",
       {message("a", t), message("s", t + 1'000, std::nullopt, MessageKind::system), message("a", t + 2'000)},
       {{true, true}, {true, true}, {true, true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(computeGroupFlags(c.messages), c.flags) << c.name;
}

TEST(UnreadDividerTest, MarksTheOldestUnreadMessageFromOthersAsOfOpening) {
  const MessageRow nine = message("u2", 1, 9), elevenOwn = message("1", 2, 11), eleven = message("u2", 2, 11),
                   twelve = message("u2", 3, 12);
  EXPECT_TRUE(showsUnreadDivider(eleven, &nine, "1", 10));
  EXPECT_FALSE(showsUnreadDivider(nine, nullptr, "1", 10));
  EXPECT_FALSE(showsUnreadDivider(elevenOwn, &nine, "1", 10)) << "the user's own message";
  EXPECT_FALSE(showsUnreadDivider(twelve, &elevenOwn, "1", 10)) << "its older neighbour is unread already";
  EXPECT_FALSE(showsUnreadDivider(eleven, &nine, "1", 0)) << "nothing read yet";
  EXPECT_TRUE(showsUnreadDivider(eleven, nullptr, "1", 10)) << "the oldest loaded message";
  EXPECT_FALSE(showsUnreadDivider(message("u2", 4), &nine, "1", 10)) << "no seq yet";
}

TEST(NewestSeqTest, UnsentMessagesAreSkippedFromEitherEnd) {
  const std::vector<SharedMessageRow> rows = {message("1", 5), message("u2", 4, 30), message("u2", 3, 20),
                                              message("1", 2)};
  EXPECT_EQ(newestSeqOf(rows), 30);
  EXPECT_EQ(oldestSeqOf(rows), 20);
  EXPECT_EQ(newestSeqOf({message("1", 1)}), std::nullopt);
}

TEST(ReactionsTest, TheThreeChosenMostFirstWithTheTotalAndTheStoredOrderInTheTooltip) {
  const Reactions reactions = parseReactions(R"({"😀":["u3"],"👍":["1","u2"],"❤️":["u4"],"😮":["u5"],"x":[]})");
  const ReactionSummary summary = summarizeReactions(reactions, "1");
  EXPECT_EQ(summary.top, (std::vector<std::string>{"👍", "😀", "❤️"}));
  EXPECT_EQ(summary.total, 5u);
  EXPECT_TRUE(summary.mine);
  EXPECT_EQ(summary.tooltip, "😀 1   👍 2   ❤️ 1   😮 1");
  for (const char* broken : {"", "not json", "[1,2]", "{\"a\": 3}"}) {
    EXPECT_TRUE(parseReactions(std::string(broken)).empty()) << broken;
  }
  EXPECT_TRUE(parseReactions(std::nullopt).empty());
}

TEST(ReactionsTest, EmptyListsAreDroppedAndNumericIdsReadAsText) {
  EXPECT_EQ(parseReactions(std::string(R"({"👍": [], "❤": [7]})")),
            (Reactions{{"❤", std::vector<std::string>{"7"}}}));
}

TEST(BubbleCornersTest, OnlyTheSendersSideTightensInsideAGroup) {
  EXPECT_EQ(bubbleCorners(true, {true, true}), (BubbleCorners{18, 18, 18, 18}));
  EXPECT_EQ(bubbleCorners(true, {false, false}), (BubbleCorners{18, 5, 5, 18}));
  EXPECT_EQ(bubbleCorners(false, {true, false}), (BubbleCorners{18, 18, 18, 5}));
  EXPECT_EQ(bubbleCorners(false, {false, true}), (BubbleCorners{5, 18, 18, 18}));
}

TEST(BubbleCornersTest, NoCornerIsDrawnBeyondHalfTheBubblesShorterSide) {
  const struct {
    BubbleCorners corners;
    double w, h;
    BubbleCorners drawn;
  } cases[] = {
      {{18, 18, 18, 18}, 200, 60, {18, 18, 18, 18}},
      {{18, 18, 18, 18}, 60, 28, {14, 14, 14, 14}},  // a bubble holding only its time
      {{18, 5, 5, 18}, 60, 28, {14, 5, 5, 14}},
      {{18, 18, 18, 18}, 20, 80, {10, 10, 10, 10}},
      {{18, 18, 18, 18}, 0, 0, {0, 0, 0, 0}},
      {{18, 18, 18, 18}, -1, 30, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fittedCorners(c.corners, c.w, c.h), c.drawn) << c.w << " x " << c.h;
  }
}

TEST(OutboxErrorTextTest, NetworkFailuresReadAsALostConnection) {
  const std::vector<std::pair<store::OptText, std::string>> cases = {
      {std::nullopt, "Chưa gửi được"},
      {"  ", "Chưa gửi được"},
      {"net:Không kết nối được máy chủ", "Mất kết nối máy chủ"},
      {"Bad state: hết hạn", "hết hạn"},
      {"Exception:  quá lớn", "quá lớn"},
      {"Máy chủ từ chối", "Máy chủ từ chối"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(outboxErrorText(error), text) << error.value_or("(none)");
}

TEST(ReplyQuoteTextTest, TheStoredMessageOrElseThePreview) {
  MessageRow stored = message("u2", 1, 3);
  stored.body = "Chào bạn";
  MessageRow recalled = stored;
  recalled.deleted = true;
  MessageRow picture = message("u2", 1, 4, MessageKind::image);
  picture.body = "[Hình ảnh]";
  const std::vector<std::tuple<std::optional<MessageRow>, Json, std::string>> cases = {
      {stored, Json::object(), "Chào bạn"},
      {recalled, Json::object(), "Tin nhắn đã thu hồi"},
      {picture, Json::object(), "[Hình ảnh]"},
      {std::nullopt, Json::object(), "Tin nhắn gốc chưa có trên máy"},
      {std::nullopt, Json{{"t", "Xin giá"}}, "Xin giá"},
      {std::nullopt, Json{{"d", true}, {"t", "x"}}, "Tin nhắn đã thu hồi"},
      {std::nullopt, Json{{"k", "sticker"}}, "[Sticker]"},
      {std::nullopt, Json{{"n", "Lan"}}, "[Tệp đính kèm]"},
  };
  for (const auto& [replied, preview, text] : cases) EXPECT_EQ(replyQuoteText(replied, preview), text) << preview.dump();
  EXPECT_TRUE(parseReplyPreview(std::string("[1]")).empty());
}

}  // namespace
}  // namespace qv::chat
