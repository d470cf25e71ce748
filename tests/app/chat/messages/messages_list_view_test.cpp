// The open conversation's pane over a real account in a real window: older pages, the unread
// divider, the new-messages pill and mark read, a failed message sent again, a jump to a deleted
// reply target, and how a conversation looks in both themes.
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>

#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/chat/sync/chat_state_paging.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::localMillis;

class MessageListTest : public shell::test::ShellWindowTest {
 protected:
  MessageListTest() : shell::test::ShellWindowTest(720, 640) {}

  void storeConversation(const std::string& type, std::int64_t lastReadSeq, std::int64_t unread) {
    sql("INSERT INTO conversations (id, type, title, last_msg_at, last_read_seq, unread_count, member_count) "
        "VALUES ('c1', ?, 'Lan Anh', 1, ?, ?, 2)",
        {std::int64_t{type == "group" ? 1 : 0}, lastReadSeq, unread});
  }
  // A server message of the conversation, minutes after the clock's start day at 09:00.
  void storeMessage(std::int64_t seq, const std::string& sender, const std::string& body, std::int64_t minute) {
    const std::int64_t at = localMillis(2026, 3, 15, 9, 0) + minute * 60'000;
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
        "deleted) VALUES (?, ?, 'c1', ?, ?, 0, ?, 3, ?, 0)",
        {"m" + std::to_string(seq), "s" + std::to_string(seq), seq, sender, body, at});
  }
  MessageListView& showConversation() {
    auto& pane = showView(Gtk::make_managed<ConversationView>("c1"));
    EXPECT_TRUE(waitFor([&] { return pane.messageList() != nullptr && pane.messageList()->list() != nullptr; }));
    return *pane.messageList();
  }
  Glib::RefPtr<Gtk::Adjustment> adjustment(MessageListView& view) { return view.list()->verticalAdjustment(); }
  void scrollTo(MessageListView& view, double fromBottom) {
    auto adj = adjustment(view);
    adj->set_value(std::max(0.0, adj->get_upper() - adj->get_page_size() - fromBottom));
    settle();
  }
  // Requests of the server for older messages than the first page.
  int olderPageRequests() {
    int n = 0;
    for (const auto& request : fixture().server.requests()) {
      if (request.value("action", "") != "get_messages" || !request.contains("body")) continue;
      const Json& body = request["body"];
      const Json params = body.contains("params") ? body["params"] : body;
      if (params.value("page", 1) > 1 || params.contains("before_id")) ++n;
    }
    return n;
  }
  std::size_t indexOfSeq(MessageListView& view, std::int64_t seq) {
    const auto& shown = view.messages();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].seq == seq) return shown.size() - i;
    }
    return 0;
  }
};

TEST_F(MessageListTest, ScrollingUpWidensFromStoredRowsBeforeAskingTheWorker) {
  open();
  storeConversation("direct", 120, 0);
  for (int seq = 1; seq <= 120; ++seq) storeMessage(seq, seq % 2 ? "u2" : "1", "Tin " + std::to_string(seq), seq);
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 50; }));
  EXPECT_EQ(view.messages().front().seq, 120);
  ASSERT_TRUE(waitFor([&] { return view.list()->isAtEnd(); }));

  // The row at the top of the viewport stays where it is while older rows come in above it.
  scrollTo(view, 1e9);
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 100; }));
  settle();
  EXPECT_EQ(olderPageRequests(), 0) << "70 older rows were stored";
  EXPECT_GT(adjustment(view)->get_value(), 800) << "the rows that were shown stay in view";

  scrollTo(view, 1e9);
  EXPECT_TRUE(waitFor([&] { return olderPageRequests() > 0; })) << "only 20 older rows were left";
}

TEST_F(MessageListTest, TheUnreadDividerThePillAndMarkReadAtTheBottom) {
  open();
  storeConversation("direct", 10, 30);
  for (int seq = 1; seq <= 40; ++seq) {
    if (seq != 10) storeMessage(seq, "u2", "Tin nhắn số " + std::to_string(seq), seq);
  }
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 39; }));
  // Opening at the bottom marks the conversation read; the divider stays where it stood.
  EXPECT_TRUE(waitFor([&] { return rows("SELECT unread_count FROM conversations WHERE id = 'c1'")[0].integer("unread_count") == 0; }));
  view.list()->scrollToIndex(indexOfSeq(view, 11));
  ASSERT_TRUE(waitFor([&] { return view.list()->widgetFor(indexOfSeq(view, 11)) != nullptr; }));
  settle();
  EXPECT_NE(findByText(view.list()->widgetFor(indexOfSeq(view, 11)), "Tin chưa đọc"), nullptr);
  Gtk::Widget* nine = view.list()->widgetFor(indexOfSeq(view, 9));
  if (nine) {
    EXPECT_EQ(findByText(nine, "Tin chưa đọc"), nullptr);
  }

  view.list()->scrollToEnd();
  ASSERT_TRUE(waitFor([&] { return view.atBottom() && view.list()->isAtEnd(); }));
  scrollTo(view, 300);
  ASSERT_TRUE(waitFor([&] { return !view.atBottom(); }));
  for (int seq = 41; seq <= 43; ++seq) storeMessage(seq, "u2", "Mới " + std::to_string(seq), 60 + seq);
  sql("UPDATE conversations SET unread_count = 3 WHERE id = 'c1'");
  ASSERT_TRUE(waitFor([&] { return view.newWhileAway() == 3; }));
  Gtk::Widget* pill = nullptr;
  EXPECT_TRUE(waitFor([&] { return (pill = findByText(&view, "3 tin mới")) != nullptr && pill->get_mapped(); }));
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-new-while-away"));

  scrollTo(view, 0);
  ASSERT_TRUE(waitFor([&] { return view.atBottom(); }));
  EXPECT_EQ(view.newWhileAway(), 0);
  EXPECT_TRUE(waitFor([&] { return rows("SELECT unread_count FROM conversations WHERE id = 'c1'")[0].integer("unread_count") == 0; }));
  // Queued for the worker, or already told to the server by it.
  EXPECT_TRUE(waitFor([&] {
    for (const auto& row : rows("SELECT payload FROM pending_intents WHERE kind = 'mark_read' AND target = 'c1'")) {
      if (Json::parse(row.text("payload").value_or("{}")) == Json{{"seq", 43}}) return true;
    }
    for (const auto& request : fixture().server.requests()) {
      if (request.value("action", "") == "mark_as_read") return true;
    }
    return false;
  }));
}

TEST_F(MessageListTest, AFailedMessageIsSentAgainFromItsStatusLine) {
  open();
  // A refusal, not a network failure (those the worker retries by itself at its start). The
  // server takes the message again but never answers, so the row stays as resending left it.
  fixture().server.script(Json::array({Json{{"path", "/api/v1/app/api-chat"}, {"action", "send_message"}, {"silent", true}}}));
  storeConversation("direct", 0, 0);
  storeMessage(1, "u2", "Chào bạn", 0);
  sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, body, status, created_at, deleted) "
      "VALUES ('own-1', 'c1', '1', 0, 'Báo giá giúp mình', 1, ?, 0)",
      {localMillis(2026, 3, 15, 9, 5)});
  sql("INSERT INTO outbox (client_id, conversation_id, payload, attempts, next_retry_at, state, last_error, created_at) "
      "VALUES ('own-1', 'c1', '{\"kind\":\"text\",\"body\":\"Báo giá giúp mình\"}', 5, NULL, 1, 'Bad state: Tin nhắn quá dài', 1)");
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 2; }));
  Gtk::Widget* failed = nullptr;
  const bool shown = waitFor([&] { return (failed = findByText(&view, "Gửi lỗi")) != nullptr; });
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-failed"));
  ASSERT_TRUE(shown) << "status " << rows("SELECT status FROM messages WHERE client_id = 'own-1'")[0].integer("status").value_or(-1)
                     << ", rows " << view.messages().size() << ", with widgets " << view.list()->rowsWithWidgets().size()
                     << ", count " << view.list()->count() << ", top " << view.list()->viewportTop() << ", height "
                     << view.list()->contentHeight();
  EXPECT_TRUE(waitFor([&] { return failed->get_tooltip_text() == "Tin nhắn quá dài"; }));
  Gtk::Widget* again = findByName(&view, "Gửi lại");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(qv::test::click(*again));
  EXPECT_TRUE(waitFor([&] {
    const db::DbRows outbox = rows("SELECT attempts, state FROM outbox WHERE client_id = 'own-1'");
    const db::DbRows message = rows("SELECT status FROM messages WHERE client_id = 'own-1'");
    return outbox.size() == 1 && outbox[0].integer("attempts") == 0 && outbox[0].integer("state") == 0 &&
           message[0].integer("status") == 0;
  }));
  EXPECT_TRUE(waitFor([&] { return findByText(&view, "Gửi lỗi") == nullptr; })) << "the failure line goes";
}

TEST_F(MessageListTest, AJumpToADeletedReplyTargetSaysItWasNotFound) {
  open();
  fixture().server.setChatModel(Json{{"conversations", Json::array()}, {"messages", Json{{"c1", Json::array()}}}});
  storeConversation("direct", 0, 0);
  storeMessage(1, "u2", "Chào bạn", 0);
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted, reply_to, reply_preview) VALUES ('m2', 's2', 'c1', 2, 'u2', 0, 'Trả lời', 3, ?, 0, 'gone', "
      "'{\"n\":\"Lan\",\"t\":\"Câu hỏi cũ\"}')",
      {localMillis(2026, 3, 15, 9, 1)});
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 2; }));
  Gtk::Widget* quote = nullptr;
  ASSERT_TRUE(waitFor([&] { return (quote = findByName(&view, "Xem tin nhắn gốc")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*quote));
  EXPECT_TRUE(waitFor([&] {
    return findByText(&window(), "Không tìm thấy tin nhắn gốc — có thể đã bị xoá") != nullptr;
  }));
}

class ConversationLookTest : public MessageListTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(ConversationLookTest, TextRepliesReactionsLinksCallsDaysAndTheUnreadLine) {
  ui::installAppTheme(GetParam());
  open(localMillis(2026, 3, 16, 10, 45));
  storeConversation("group", 4, 2);
  sql("INSERT INTO users (id, name) VALUES ('u2', 'Trần Thu Hà'), ('u3', 'Lê Minh Quân')");
  storeMessage(1, "u2", "Chào cả nhóm, hôm nay mình chốt lịch giao hàng nhé.", 0);
  storeMessage(2, "u2", "Khách ở Đà Nẵng muốn nhận trước thứ Sáu.", 1);
  storeMessage(3, "1", "Ok, để mình kiểm tra kho rồi báo lại.", 3);
  storeMessage(4, "u3", "Kho còn đủ 40 thùng.", 6);
  sql("UPDATE messages SET reactions = '{\"👍\":[\"1\",\"u2\"],\"❤️\":[\"u3\"]}' WHERE seq = 4");
  const std::int64_t nextDay = localMillis(2026, 3, 16, 8, 30);
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted, reply_to) VALUES ('m5', 's5', 'c1', 5, 'u2', 0, 'Vậy giao sáng thứ Năm được không?', 3, ?, 0, 's4'), "
      "('m6', 's6', 'c1', 6, '1', 0, 'Được, mình đặt xe rồi.', 4, ?, 0, 's5')",
      {nextDay, nextDay + 120'000});
  fixture().server.script(Json::array({Json{
      {"path", "/api/v1/app/api-chat"}, {"action", "get_link_preview"}, {"status", 200},
      {"body", {{"status", "success"},
                {"data", {{"preview", {{"title", "Bảng giá sỉ tháng 3"}, {"description", "Giá giao tận kho, cập nhật hằng tuần."},
                                       {"domain", "a.vn"}}}}}}}}}));
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted) VALUES ('m7', 's7', 'c1', 7, 'u3', 0, 'Bảng giá mới ở đây https://a.vn/bang-gia).', 3, ?, 0), "
      "('m8', 's8', 'c1', 8, 'u2', 5, '1|0|1|', 3, ?, 0)",
      {nextDay + 300'000, nextDay + 600'000});
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 8; }));
  ASSERT_TRUE(waitFor([&] {
    return findByText(&view, "Tin chưa đọc") != nullptr && findByText(&view, "Hôm nay") != nullptr &&
           findByText(&view, "Lê Minh Quân") != nullptr && findByText(&view, "Đã xem") != nullptr &&
           findByText(&view, "Bảng giá sỉ tháng 3") != nullptr && findByText(&view, "Cuộc gọi video nhỡ") != nullptr;
  }));
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath(GetParam() == ui::Brightness::dark ? "conversation-dark"
                                                                                                 : "conversation-light"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ConversationLookTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::chat
