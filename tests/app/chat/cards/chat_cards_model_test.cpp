/*
 * Checks how a card's JSON and its message text become the model that is later drawn. Each test
 * sends JSON through decodeCardJson and parseMessageCard and compares the colour, title, rows,
 * items and action, or calls one of the smaller helpers for body lines, amounts and row glyphs
 * directly. JSON that does not decode enters as an empty map, so it takes the same path as an
 * unknown kind and ends as the general notice. Nothing is shared between the tests, and no window
 * or account is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat/cards/cards_model.h"
#include "app/ui_kit/ui_kit_icons.h"

namespace qv::cards {
namespace {

MessageCard parse(const char* json, const std::string& text = "") {
  return parseMessageCard(decodeCardJson(std::string(json)).value_or(CardMap{}), text);
}

// Valid JSON is not enough: an array and a number are refused like broken text, because the later
// steps look fields up by key.
TEST(CardJson, OnlyObjectsDecode) {
  EXPECT_FALSE(decodeCardJson(std::nullopt));
  EXPECT_FALSE(decodeCardJson(std::string()));
  EXPECT_FALSE(decodeCardJson(std::string("[]")));
  EXPECT_FALSE(decodeCardJson(std::string("not json")));
  EXPECT_FALSE(decodeCardJson(std::string("42")));
  ASSERT_TRUE(decodeCardJson(std::string(R"({"card": "order"})")));
}

TEST(CardKinds, UnreadableJsonGivesTheSlateNoticeWithTheTextRows) {
  // The first two do not decode and arrive as an empty map; the third decodes but names an unknown
  // kind. All three must end in the same notice.
  for (const char* extra : {"[]", "nonsense", R"({"card": "something_else"})"}) {
    const MessageCard card = parse(extra, "Dòng một\nTrạng thái: mới");
    EXPECT_EQ(card.colour, CardTone::slate) << extra;
    EXPECT_EQ(card.title, "Thông báo");
    ASSERT_EQ(card.rows.size(), 2u);
    EXPECT_EQ(card.rows[1].label, "Trạng thái");
    EXPECT_FALSE(card.action);
  }
}

TEST(CardKinds, TriggerNotifications) {
  const MessageCard approval = parse(R"({"card": "trigger_notification", "trigger_key": "task_approval_done"})");
  EXPECT_EQ(approval.colour, CardTone::orange);
  EXPECT_EQ(approval.title, "Yêu cầu duyệt");

  // The related type decides the way to open the thing: an order gives an admin path built from
  // its id, while the task below gives a task id and no path.
  const MessageCard order = parse(
      R"({"card": "trigger_notification", "trigger_key": "x", "related_type": "order", "related_id": "42",
          "sender_name": "An"})");
  ASSERT_TRUE(order.action && order.action->linkPath);
  EXPECT_EQ(*order.action->linkPath, "/admin/orders/42");
  EXPECT_EQ(order.action->label, "Xem chi tiết");
  EXPECT_EQ(order.subtitle.value_or(""), "Từ An");
  EXPECT_EQ(order.title, "Thông báo");

  // The id is a number here and a text above; both must come out as the text "42".
  const MessageCard task = parse(R"({"card": "trigger_notification", "related_type": "task", "related_id": 42})");
  ASSERT_TRUE(task.action && task.action->taskId);
  EXPECT_EQ(*task.action->taskId, "42");
  EXPECT_FALSE(task.action->linkPath);
}

TEST(CardKinds, ApprovalDecisionNeedsTheJsonTrue) {
  const MessageCard yes = parse(R"({"card": "task_approval", "approved": true, "approver_name": "Bình", "obj_id": "7"})");
  EXPECT_EQ(yes.title, "Bình đã duyệt công việc");
  EXPECT_EQ(yes.colour, CardTone::green);
  EXPECT_EQ(*yes.action->taskId, "7");
  // The text "true" is not the JSON value true, so the card reads as a rejection. With no
  // approver's name the title begins at the verb. The id is found under task_id here and under
  // obj_id above.
  const MessageCard text = parse(R"({"card": "lead_approval", "approved": "true", "task_id": "9"})");
  EXPECT_EQ(text.title, "đã từ chối lead");
  EXPECT_EQ(text.colour, CardTone::red);
  EXPECT_EQ(*text.action->linkPath, "/admin/leads/9");
}

TEST(CardKinds, AnApprovalRequestShowsWhatItAsksForNotTheBadgeAgain) {
  struct Case {
    const char* status;
    std::vector<std::string> labels;
  };
  // The status row appears only when it adds something: a status equal to the badge's text, or an
  // empty one, is left out and only the project remains.
  for (const Case& c : {Case{"Hoàn thành", {"Nội dung", "Dự án"}}, Case{"Chờ duyệt", {"Dự án"}}, Case{"", {"Dự án"}}}) {
    const std::string json = R"({"card": "task_approval_request", "obj_title": "Báo giá", "status_name": ")" +
                             std::string(c.status) + R"(", "project_name": "Bán hàng"})";
    const MessageCard card = parse(json.c_str());
    std::vector<std::string> labels;
    for (const CardRow& row : card.rows) labels.push_back(row.label);
    EXPECT_EQ(labels, c.labels) << c.status;
    EXPECT_EQ(card.badge, "Chờ duyệt");
  }
}

TEST(CardKinds, OrderTotalInTheVietnameseFormat) {
  const MessageCard card = parse(R"({"card": "order", "order_total": 1250000, "order_uid": "A1"})", "Ghi chú: x");
  EXPECT_EQ(card.title, "Đơn hàng #A1");
  ASSERT_FALSE(card.rows.empty());
  EXPECT_EQ(card.rows[0].value, "1.250.000 ₫");
  EXPECT_TRUE(card.rows[0].emphasised);
  EXPECT_EQ(card.rows.size(), 1u) << "the text's rows follow only without a total";

  // A total that is not a number counts as missing, so no amount row is made and the text's line
  // follows the item count.
  const MessageCard noTotal = parse(R"({"card": "order", "order_total": "abc", "items_count": 3})", "Ghi chú: x");
  ASSERT_EQ(noTotal.rows.size(), 2u);
  EXPECT_EQ(noTotal.rows[0].label, "Số mặt hàng");
  EXPECT_EQ(noTotal.rows[1].label, "Ghi chú");
  EXPECT_EQ(cardAmountFormat(2.5), "2,5");
  // Dots group the thousands, the comma marks the decimals, and at most three decimals are kept
  // with rounding: .56789 becomes ,568.
  EXPECT_EQ(cardAmountFormat(1234.56789), "1.234,568");
}

TEST(CardKinds, InventoryAuditLines) {
  const MessageCard card = parse(R"({"card": "inventory_audit", "agency_name": "Kho 1", "deficit_count": 2, "items": [
      {"product_name": "A", "qty_system": 5, "qty_actual": 2, "delta": -3},
      {"product_name": "B", "qty_system": 1, "qty_actual": 3.5, "delta": 2.5},
      {"product_name": "C"}, "not an object"]})");
  EXPECT_EQ(card.title, "Kiểm kho · Kho 1");
  EXPECT_EQ(card.rows[0].value, "2 mặt hàng");
  EXPECT_EQ(card.rows[1].value, " mặt hàng");
  // Four entries give three lines, as the one that is not an object is skipped.
  ASSERT_EQ(card.items.size(), 3u);
  // The sign of the difference picks the tone: -3 is red, +2.5 is green with a plus sign, and a
  // missing one reads as 0 without a tone. Missing quantities become dashes. Quantities keep the
  // decimal point, unlike amounts of money.
  EXPECT_EQ(card.items[0], (CardItem{"A", "5 → 2  (-3)", CardTone::red}));
  EXPECT_EQ(card.items[1], (CardItem{"B", "1 → 3.5  (+2.5)", CardTone::green}));
  EXPECT_EQ(card.items[2], (CardItem{"C", "– → –  (0)", std::nullopt}));
}

TEST(CardKinds, DeliveryAndCampaignActionsOnlyForAdminPaths) {
  const MessageCard delivery = parse(
      R"({"card": "delivery_assigned", "source_type": "stock_transfer", "detail_url": "javascript:void",
          "store_to_name": "Kho B", "order_uid": "9"})");
  EXPECT_EQ(delivery.colour, CardTone::indigo);
  EXPECT_EQ(delivery.rows[0].label, "Kho nhận");
  // Only an address that starts as an admin path may become an action, so this one leaves the card
  // without any.
  EXPECT_FALSE(delivery.action);
  const MessageCard review = parse(
      R"({"card": "content_campaign", "trigger_name": "Bài chờ duyệt", "article_id": "1", "project_id": "2",
          "campaign_id": "3"})");
  EXPECT_EQ(review.colour, CardTone::orange);
  ASSERT_TRUE(review.action && review.action->review);
  // The fields stand in the order project, campaign, article, which differs from the order in the
  // JSON.
  EXPECT_EQ(*review.action->review, (CardReview{"2", "3", "1"}));
  const MessageCard report = parse(R"({"card": "ai_report", "content_md": "# Tuần", "provider": "x"})", "a: b");
  EXPECT_EQ(report.markdown.value_or(""), "# Tuần");
  // The Markdown takes the place of the message text, so "a: b" makes no row.
  EXPECT_TRUE(report.rows.empty());
  EXPECT_EQ(report.subtitle.value_or(""), "x");
  EXPECT_EQ(*report.action->linkPath, "/admin/tasks");
}

TEST(CardBodyRows, LinesToLabelledRows) {
  struct Case {
    const char* line;
    const char* label;
    const char* value;
    bool emphasised;
  };
  // A value wrapped in double asterisks is emphasised and loses them. The long label has 32
  // characters, over the limit, so its whole line becomes the value. In "Lúc 9:15: họp" the colon
  // between digits is passed over and the next one ends the label; in "Ca 2: 8 giờ" a space
  // follows the colon, so it does end the label.
  const Case cases[] = {
      {"Trạng thái: **Đã duyệt**", "Trạng thái", "Đã duyệt", true},
      {"Ghi chú:", "Ghi chú", "", false},
      {":abc", "", "abc", false},  // the leading colon goes with the other leading marks
      {"- Ghi chú: gấp", "Ghi chú", "gấp", false},
      {"🔥—🔥", "", "🔥—🔥", false},
      {"Mã: **", "Mã", "", false},
      {"Nhãn rất rất rất dài hơn hai tám: x", "", "Nhãn rất rất rất dài hơn hai tám: x", false},
      // A time's or a ratio's colon is part of the text, not the end of a label.
      {"Hệ thống bảo trì lúc 22:00", "", "Hệ thống bảo trì lúc 22:00", false},
      {"Hạn: 16:30 hôm nay", "Hạn", "16:30 hôm nay", false},
      {"Lúc 9:15: họp", "Lúc 9:15", "họp", false},
      {"Tỉ lệ 3:1", "", "Tỉ lệ 3:1", false},
      {"Ca 2: 8 giờ", "Ca 2", "8 giờ", false},
  };
  for (const Case& c : cases) {
    const auto rows = cardBodyRows(c.line);
    ASSERT_EQ(rows.size(), 1u) << c.line;
    EXPECT_EQ(rows[0].label, c.label) << c.line;
    EXPECT_EQ(rows[0].value, c.value) << c.line;
    EXPECT_EQ(rows[0].emphasised, c.emphasised) << c.line;
  }
  // Blank lines make no rows, not even empty ones.
  EXPECT_TRUE(cardBodyRows("\n  \n").empty());
}

TEST(CardLabelGlyph, ByTheStartOfTheLabel) {
  EXPECT_EQ(cardLabelGlyph("Trạng thái"), ui::glyph::info);
  // The match ignores case, accented Vietnamese capitals included; a label with no known beginning
  // falls back to the bullet.
  EXPECT_EQ(cardLabelGlyph("MÃ ĐƠN"), ui::glyph::cardCode);
  EXPECT_EQ(cardLabelGlyph("Subtask"), ui::glyph::tasks);
  EXPECT_EQ(cardLabelGlyph("Hạn chót"), ui::glyph::cardClock);
  EXPECT_EQ(cardLabelGlyph("Khác"), ui::glyph::cardBullet);
}

}  // namespace
}  // namespace qv::cards
