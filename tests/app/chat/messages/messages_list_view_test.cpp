// The open conversation's pane over a real account in a real window: older pages, the unread
// divider, the new-messages pill and mark read, a failed message sent again, a jump to a deleted
// reply target, the wheel over every kind of bubble and the room around them, and how a
// conversation looks in both themes.
#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>

#include <cstdio>

#include "app/chat/cards/cards_location.h"
#include "app/chat/cards/cards_map_preview.h"
#include "app/chat/cards/cards_view.h"
#include "app/chat/media/media_file_tile.h"
#include "app/chat/media/media_image_tile.h"
#include "app/chat/messages/messages_bubble.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_hover_bar.h"
#include "app/chat/messages/messages_link_preview.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/chat/sync/chat_state_paging.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/chat/media/media_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::localMillis;

// The shown label of text, or of text and then a space (a bubble's text may end with its time).
Gtk::Widget* labelStartingWith(Gtk::Widget* root, const std::string& text) {
  if (!root || !root->get_visible() || !root->get_child_visible()) return nullptr;
  if (auto* label = dynamic_cast<Gtk::Label*>(root)) {
    const std::string shown = label->get_text();
    if (shown == text || shown.rfind(text + " ", 0) == 0) return label;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* found = labelStartingWith(child, text)) return found;
    }
  }
  return nullptr;
}

class MessageListTest : public shell::test::ShellWindowTest {
 protected:
  explicit MessageListTest(int width = 720, int height = 640) : shell::test::ShellWindowTest(width, height) {}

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
  // An open account whose direct conversation holds messages 1 to count ("Tin 1" and on, from the
  // other person and the user in turn), shown.
  MessageListView& openWithTexts(int count, std::int64_t lastReadSeq) {
    open();
    storeConversation("direct", lastReadSeq, 0);
    for (int seq = 1; seq <= count; ++seq) storeMessage(seq, seq % 2 ? "u2" : "1", "Tin " + std::to_string(seq), seq);
    return showConversation();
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
  // The server holds a conversation of count messages from four people, the user among them,
  // one a minute; nothing of it is stored yet.
  void serveLongConversation(int count) {
    const char* senders[] = {"1", "u2", "u3", "u4"};
    Json messages = Json::array();
    for (int id = 1; id <= count; ++id) {
      char at[32];
      std::snprintf(at, sizeof at, "2026-03-15 %02d:%02d:00", 3 + id / 60, id % 60);
      messages.push_back({{"id", std::to_string(id)}, {"conversation_id", "c1"}, {"sender_id", senders[id % 4]},
                          {"content", "Tin số " + std::to_string(id) + ": giao hàng trong 7 ngày"},
                          {"message_type", "text"}, {"created_at", at}});
    }
    fixture().server.setChatModel({{"conversations", Json::array()}, {"messages", {{"c1", messages}}},
                                   {"deltaSupported", true}});
  }
  // The text of the message whose row holds the middle of the viewport.
  Gtk::Widget* textAtMiddle(MessageListView& view) {
    VirtualList& list = *view.list();
    const std::int64_t middle = list.viewportTop() + list.get_allocated_height() / 2;
    for (std::size_t index : list.rowsWithWidgets()) {
      if (index == 0 || list.rowTop(index) > middle || list.rowTop(index) + list.rowHeight(index) <= middle) continue;
      const store::MessageRow& m = *view.messages()[view.messages().size() - index];
      return labelStartingWith(list.widgetFor(index), m.body.value_or(""));
    }
    return nullptr;
  }
  std::size_t indexOfSeq(MessageListView& view, std::int64_t seq) {
    const auto& shown = view.messages();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i]->seq == seq) return shown.size() - i;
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
  EXPECT_EQ(view.messages().front()->seq, 120);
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
  // The pill grows to its count in the next frame.
  qv::test::waitForFrame(window());
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-new-while-away"));
  // The pill stands in a strip the history leaves free, so it covers no message's time.
  Gtk::Widget* button = findByName(&view, "Xuống tin mới nhất");
  ASSERT_NE(button, nullptr);
  int buttonX = 0, buttonY = 0, listX = 0, listY = 0;
  // A loaded machine may lay the strip out a few frames after the pill maps.
  EXPECT_TRUE(waitFor([&] {
    return button->translate_coordinates(window(), 0, 0, buttonX, buttonY) &&
           view.list()->translate_coordinates(window(), 0, 0, listX, listY) &&
           buttonY >= listY + view.list()->get_allocated_height();
  })) << buttonY << " vs " << listY + view.list()->get_allocated_height();
  // A turn of the wheel over the pill goes on to the history.
  const double beforeWheel = adjustment(view)->get_value();
  ASSERT_TRUE(qv::test::scrollWheel(*button, -2));
  settle();
  EXPECT_LT(adjustment(view)->get_value(), beforeWheel);
  ASSERT_TRUE(waitFor([&] { return !view.atBottom(); }));
  // The count has room inside the pill's rounded end.
  int countX = 0, countY = 0;
  ASSERT_TRUE(pill->translate_coordinates(*button, 0, 0, countX, countY));
  EXPECT_GE(button->get_allocated_width() - (countX + pill->get_allocated_width()), 12);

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

// A turn of the wheel as a touchpad or a smooth-scrolling mouse sends it: to the window under the
// pointer, as GDK would, with the pointer already there.
void smoothWheel(Gtk::Widget& over, double deltaY) {
  ASSERT_TRUE(qv::test::scrollWheel(over, 0));
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = gdk_seat_get_pointer(seat);
  int x = 0, y = 0;
  GdkWindow* under = gdk_device_get_window_at_position(pointer, &x, &y);
  ASSERT_NE(under, nullptr);
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = static_cast<GdkWindow*>(g_object_ref(under));
  event->scroll.direction = GDK_SCROLL_SMOOTH;
  event->scroll.delta_y = deltaY;
  event->scroll.x = x;
  event->scroll.y = y;
  event->scroll.time = GDK_CURRENT_TIME;
  gdk_event_set_device(event, pointer);
  gdk_event_set_source_device(event, pointer);
  gtk_main_do_event(event);
  gdk_event_free(event);
  qv::test::waitForIdle();
}

TEST_F(MessageListTest, TheWheelOverBubblesTheirHoverBarAndTextScrollsBackThroughOlderPages) {
  open();
  serveLongConversation(300);
  storeConversation("group", 0, 0);
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 50; }));
  ASSERT_TRUE(waitFor([&] { return view.list()->isAtEnd(); }));
  auto adj = adjustment(view);
  // Each turn lands on what is under the pointer in the middle of the pane: a bubble's text, the
  // hover bar it shows, or the text again with smooth deltas; each must move the history up.
  int turn = 0;
  for (; turn < 300 && view.messages().size() < 150; ++turn) {
    settle();
    Gtk::Widget* text = nullptr;
    ASSERT_TRUE(waitFor([&] { return (text = textAtMiddle(view)) != nullptr; })) << "turn " << turn;
    const double before = adj->get_value();
    const std::size_t shown = view.messages().size();
    if (turn % 3 == 0) {
      ASSERT_TRUE(qv::test::scrollWheel(*text, -2));
    } else if (turn % 3 == 1) {
      Gtk::Widget* row = text;
      while (row->get_parent() != view.list()) row = row->get_parent();
      // From the window's edge across the row onto the text, as a pointer travels.
      qv::test::movePointer(*view.get_toplevel());
      qv::test::movePointer(*row);
      qv::test::movePointer(*text);
      ASSERT_TRUE(qv::test::scrollWheel(*text, 0));
      MessageActionsRegion* region = nullptr;
      for (Gtk::Widget* w = text; w && !region; w = w->get_parent()) region = dynamic_cast<MessageActionsRegion*>(w);
      ASSERT_NE(region, nullptr);
      Gtk::Widget* bar = nullptr;
      ASSERT_TRUE(waitFor([&] {
        return region->hoverBar() && (bar = findByName(region->hoverBar(), "Trả lời")) != nullptr && bar->get_mapped();
      })) << "the hover bar shows over the bubble";
      settle();
      ASSERT_TRUE(bar->get_mapped()) << "turn " << turn << ": the bar stays while the pointer is over it";
      ASSERT_TRUE(qv::test::scrollWheel(*bar, -2)) << "turn " << turn;
    } else {
      smoothWheel(*text, -1.5);
    }
    settle();
    // An older page that came in above moves the offset down with the rows it adds.
    if (view.messages().size() != shown) continue;
    if (before > 0) {
      EXPECT_LT(adj->get_value(), before) << "turn " << turn << " moved nothing at " << before << " of "
                                          << adj->get_upper() << ", " << view.messages().size() << " messages";
      if (adj->get_value() >= before) break;
    } else {
      // At the oldest row shown: the next page is on its way.
      ASSERT_TRUE(waitFor([&] { return adj->get_value() > 0 || view.messages().size() >= 150; }));
    }
  }
  EXPECT_GE(view.messages().size(), 150u) << "after " << turn << " turns";
  EXPECT_GE(olderPageRequests(), 2);
}

// A pane as narrow as beside the inbox: the bubbles reach across its middle.
class NarrowMessageListTest : public MessageListTest {
 protected:
  NarrowMessageListTest() : MessageListTest(500, 640) {}
};

TEST_F(NarrowMessageListTest, TheWheelOverTheMiddleOfEveryKindOfBubbleMovesTheHistory) {
  // A tile server that refuses at once: the map draws its blank tiles.
  open(localMillis(2026, 3, 15, 10, 45), {override(cards::mapTileServerProvider, std::string("http://127.0.0.1:9/"))});
  fixture().server.script(Json::array({Json{
      {"path", "/api/v1/app/api-chat"}, {"action", "get_link_preview"}, {"status", 200},
      {"body", {{"status", "success"},
                {"data", {{"preview", {{"title", "Bảng giá sỉ tháng 3"}, {"description", "Giá giao tận kho."},
                                       {"domain", "a.vn"}}}}}}}}}));
  storeConversation("group", 0, 0);
  qv::test::TempFolder files;
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 240, 180);
  picture->fill(0x1A73E8FF);
  const std::string picturePath = (files.path() / "kho.png").string();
  picture->save(picturePath, "png");
  std::string longBody;
  while (longBody.size() <= kLongBodyBytes) longBody += "Biên bản họp kho quý một, các mục cần theo dõi. ";

  using Finder = std::function<Gtk::Widget*(Gtk::Widget& row)>;
  const auto bubbleWith = [](const std::string& text) -> Finder {
    return [text](Gtk::Widget& row) -> Gtk::Widget* {
      for (Gtk::Widget* w = findByText(&row, text); w; w = w->get_parent()) {
        if (w->get_style_context()->has_class("qv-message-bubble")) return w;
      }
      return nullptr;
    };
  };
  const auto named = [](const std::string& name) -> Finder {
    return [name](Gtk::Widget& row) { return findByName(&row, name); };
  };
  const auto first = [](auto* none) -> Finder {
    using W = std::remove_pointer_t<decltype(none)>;
    return [](Gtk::Widget& row) -> Gtk::Widget* {
      const auto all = test::allOf<W>(&row);
      return all.empty() ? nullptr : all.front();
    };
  };
  constexpr const char* kPlace = R"({"card": "location", "lat": 10.7769, "lng": 106.7009, "address": "Chợ Bến Thành"})";
  const int image = static_cast<int>(store::AttachmentKind::image);
  const int file = static_cast<int>(store::AttachmentKind::file);
  struct Case {
    std::string name;
    int kind;
    std::string body;
    std::string extra;    // card data
    bool reply;           // quotes the first message
    int attachment;       // an attachment of this kind, or -1
    Finder over;
  };
  const std::vector<Case> cases = {
      {"text", 0, "Khách muốn nhận trước thứ Sáu.", "", false, -1, bubbleWith("Khách muốn nhận trước thứ Sáu.")},
      {"long text", 0, longBody, "", false, -1, first((ui::LongTextPreview*)nullptr)},
      {"picture", 1, "", "", false, image, first((ChatImageTile*)nullptr)},
      {"file tile", 2, "bao-gia.pdf", "", false, file, first((FileTile*)nullptr)},
      {"link with preview", 0, "Bảng giá mới https://a.vn/bang-gia", "", false, -1, first((LinkPreviewCard*)nullptr)},
      {"location card", 0, "", kPlace, false, -1, first((cards::LocationCard*)nullptr)},
      {"location card's map", 0, "", kPlace, false, -1, first((cards::MapTilePreview*)nullptr)},
      {"location card's button", 0, "", kPlace, false, -1, named("Chỉ đường")},
      {"approval card", 0, "",
       R"({"card": "task_approval_request", "obj_id": "7", "requester_name": "Minh",
           "obj_title": "Duyệt báo giá tháng 3", "status_name": "Chờ duyệt"})",
       false, -1, first((cards::MessageCardView*)nullptr)},
      {"report card", 0, "",
       R"({"card": "ai_report", "trigger_name": "Báo cáo tuần", "content_md": "## Tổng quan\n\nDoanh số **tăng 12 %**."})",
       false, -1, first((cards::MessageCardView*)nullptr)},
      {"call log", 5, "1|0|1|", "", false, -1, bubbleWith("Cuộc gọi video nhỡ")},
      {"reply quote", 0, "Được, mình đặt xe rồi.", "", true, -1, named("Xem tin nhắn gốc")},
  };
  // Each case between plain messages, so the history can move both ways from it.
  std::int64_t seq = 0;
  const auto filler = [&] {
    ++seq;
    storeMessage(seq, seq % 2 ? "u2" : "1", "Tin " + std::to_string(seq), seq);
  };
  for (int i = 0; i < 3; ++i) filler();
  std::vector<std::int64_t> caseSeqs;
  for (const Case& c : cases) {
    caseSeqs.push_back(++seq);
    const std::string id = "m" + std::to_string(seq);
    const auto orNull = [](const std::string& text) { return text.empty() ? db::DbValue() : db::DbValue(text); };
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
        "deleted, extra, reply_to, reply_preview) VALUES (?, ?, 'c1', ?, 'u2', ?, ?, 3, ?, 0, ?, ?, ?)",
        {id, "s" + std::to_string(seq), seq, std::int64_t{c.kind}, orNull(c.body),
         localMillis(2026, 3, 15, 9, 0) + seq * 60'000, orNull(c.extra), orNull(c.reply ? "s1" : ""),
         orNull(c.reply ? R"({"n":"Lan","t":"Tin 1"})" : "")});
    if (c.attachment >= 0) {
      const bool done = c.attachment == image;
      sql("INSERT INTO attachments (id, message_id, conversation_id, kind, name, local_path, size, state, thumb_state, "
          "local_bytes, thumb_bytes, pinned, width, height) VALUES (?, ?, 'c1', ?, ?, ?, 48000, ?, 0, 0, 0, 0, 240, 180)",
          {"a" + id, id, std::int64_t{c.attachment}, done ? std::string("kho.png") : c.body,
           done ? db::DbValue(picturePath) : db::DbValue(),
           std::int64_t{static_cast<int>(done ? store::AttachmentState::done : store::AttachmentState::none)}});
    }
    filler();
    filler();
  }
  for (int i = 0; i < 4; ++i) filler();
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == static_cast<std::size_t>(seq); }));
  VirtualList& list = *view.list();
  auto adj = adjustment(view);
  // The case's row centred in the viewport and the widget to turn the wheel over drawn whole in it.
  const auto centred = [&](const Case& c, std::size_t index) {
    Gtk::Widget* over = nullptr;
    const bool placed = waitFor([&] {
      const double page = adj->get_page_size();
      const double wanted = std::clamp(list.rowTop(index) + list.rowHeight(index) / 2.0 - page / 2, 0.0,
                                       adj->get_upper() - page);
      if (std::abs(adj->get_value() - wanted) > 1) adj->set_value(wanted);
      Gtk::Widget* row = list.widgetFor(index);
      over = row ? c.over(*row) : nullptr;
      int x = 0, y = 0;
      return over && over->get_is_drawable() && std::abs(adj->get_value() - wanted) <= 1 &&
             over->translate_coordinates(list, 0, over->get_allocated_height() / 2, x, y) && y > 0 &&
             y < list.get_allocated_height();
    });
    settle();
    return placed ? over : nullptr;
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::size_t index = indexOfSeq(view, caseSeqs[i]);
    // A notch up as the X server sends it, to whatever window under the pointer asks for the wheel.
    Gtk::Widget* over = centred(c, index);
    ASSERT_NE(over, nullptr) << c.name;
    const double before = adj->get_value();
    ASSERT_GT(before, 0) << c.name;
    ASSERT_TRUE(qv::test::scrollWheel(*over, -1)) << c.name;
    const bool moved = waitFor([&] { return adj->get_value() < before; });
    EXPECT_TRUE(moved) << c.name << " kept the wheel";
    if (!moved) continue;
    // A smooth turn down, handed to the innermost widget under the pointer and passed up from it.
    over = centred(c, index);
    ASSERT_NE(over, nullptr) << c.name;
    const double from = adj->get_value();
    smoothWheel(*over, 1.0);
    EXPECT_TRUE(waitFor([&] { return adj->get_value() > from; })) << c.name << " kept the smooth wheel";
  }
}

TEST_F(MessageListTest, TheWheelOverTheRoomAroundTheRowsAndBesideThePillMovesTheHistory) {
  MessageListView& view = openWithTexts(40, 0);
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 40 && view.list()->isAtEnd(); }));
  VirtualList& list = *view.list();
  Gtk::Widget& scroller = *list.get_parent();
  auto adj = adjustment(view);
  // Points of the scrolled window outside the rows, from the left edge: below the newest row at
  // the bottom, in the strip left to the pill once the history moved up, and above the rows.
  struct Spot {
    const char* name;
    int notches;
    bool besidePill;
    std::function<int(int listTop)> y;
  };
  const Spot spots[] = {
      {"below the newest row", -1, false, [&](int top) { return top + list.get_allocated_height() + 6; }},
      {"beside the pill", -1, true, [&](int top) { return top + list.get_allocated_height() + 20; }},
      {"above the oldest row shown", 1, false, [](int top) { return top - 8; }},
  };
  for (const Spot& spot : spots) {
    if (spot.besidePill) {
      Gtk::Widget* pill = nullptr;
      ASSERT_TRUE(waitFor([&] { return (pill = findByName(&view, "Xuống tin mới nhất")) && pill->get_mapped(); }))
          << spot.name;
    }
    settle();
    int listX = 0, listY = 0;
    ASSERT_TRUE(list.translate_coordinates(scroller, 0, 0, listX, listY));
    const int y = spot.y(listY);
    ASSERT_GT(y, 0) << spot.name;
    ASSERT_LT(y, scroller.get_allocated_height()) << spot.name;
    const double before = adj->get_value();
    ASSERT_TRUE(qv::test::scrollWheelAt(scroller, 60, y, spot.notches)) << spot.name;
    EXPECT_TRUE(waitFor([&] { return spot.notches < 0 ? adj->get_value() < before : adj->get_value() > before; }))
        << spot.name;
    if (spot.besidePill) qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-wheel-beside-pill"));
  }
}

TEST_F(MessageListTest, AFocusedListAnswersTheArrowsPageKeysHomeAndEnd) {
  MessageListView& view = openWithTexts(120, 120);
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 50 && view.list()->isAtEnd(); }));
  auto adj = adjustment(view);
  // A click on a bubble gives the keys to the history, not to the bubble's text.
  Gtk::Widget* text = nullptr;
  ASSERT_TRUE(waitFor([&] { return (text = textAtMiddle(view)) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*text));
  struct Case {
    guint key;
    int direction;  // -1 up, +1 down
    double atLeast;  // px
  };
  const double page = adj->get_page_size();
  // Rows measured on the way may correct the offset a little.
  for (const Case& c : {Case{GDK_KEY_Page_Up, -1, page * 0.6}, Case{GDK_KEY_Up, -1, 20}, Case{GDK_KEY_Page_Up, -1, page * 0.6},
                        Case{GDK_KEY_Down, +1, 20}, Case{GDK_KEY_Page_Down, +1, page * 0.6}}) {
    const double before = adj->get_value();
    Gtk::Window& top = window();
    ASSERT_TRUE(qv::test::pressKey(*top.get_focus(), c.key));
    settle();
    EXPECT_GE((adj->get_value() - before) * c.direction, c.atLeast) << gdk_keyval_name(c.key);
  }
  const std::int64_t oldestShown = view.messages().back()->seq.value_or(0);
  ASSERT_TRUE(qv::test::pressKey(*window().get_focus(), GDK_KEY_Home));
  // Home goes to the oldest loaded row (older stored rows then come in above it).
  EXPECT_TRUE(waitFor([&] {
    const std::size_t first = view.list()->firstVisibleIndex();
    return first <= indexOfSeq(view, oldestShown) && indexOfSeq(view, oldestShown) <= first + 1;
  }));
  ASSERT_TRUE(qv::test::pressKey(*window().get_focus(), GDK_KEY_End));
  EXPECT_TRUE(waitFor([&] { return view.list()->isAtEnd() && view.atBottom(); }));
}

TEST_F(MessageListTest, RowsWhoseMessageDidNotChangeKeepTheirWidgets) {
  open();
  storeConversation("direct", 0, 0);
  for (int seq = 1; seq <= 8; ++seq) storeMessage(seq, "u2", "Tin " + std::to_string(seq), seq * 10);
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 8; }));
  Gtk::Widget* third = nullptr;
  ASSERT_TRUE(waitFor([&] { return (third = labelStartingWith(&view, "Tin 3")) != nullptr; }));
  // The draft saved while typing changes the conversation's row, and the view builds again.
  sql("UPDATE conversations SET draft = 'Đang gõ' WHERE id = 'c1'");
  ASSERT_TRUE(waitFor([&] {
    const auto row = fixture().scope->read(conversationByIdProvider("c1"));
    return row && row->draft == std::optional<std::string>("Đang gõ");
  }));
  settle();
  EXPECT_EQ(labelStartingWith(&view, "Tin 3"), third) << "an unrelated change binds no row again";
  // A new message and a reaction on another one bind only what they change.
  storeMessage(9, "u2", "Tin 9", 200);
  sql("UPDATE messages SET reactions = '{\"👍\":[\"1\"]}' WHERE seq = 6");
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 9 && labelStartingWith(&view, "Tin 9") != nullptr; }));
  settle();
  EXPECT_EQ(labelStartingWith(&view, "Tin 3"), third);
}

// Each row is drawn at its final height in the first frame that shows it: the content does not
// grow a frame later, which would move the conversation under the reader as it opens.
TEST_F(MessageListTest, RowsHaveTheirFinalHeightInTheFirstFrameThatShowsThem) {
  open();
  storeConversation("group", 40, 0);
  // The newest message is the user's, so its row ends with its status line; others from two
  // people in a group start with the sender's name and end with an avatar.
  for (int seq = 1; seq <= 40; ++seq) storeMessage(seq, seq % 3 == 0 ? "u2" : (seq % 3 == 1 ? "u3" : "1"),
                                                   "Tin " + std::to_string(seq), seq);
  storeMessage(41, "1", "Tin cuối", 41);
  window().show();
  ASSERT_TRUE(qv::test::waitForFrame(window()));
  // The content height in every painted frame that showed message rows.
  struct Frames {
    ConversationView* pane = nullptr;
    std::vector<double> heights;
  } frames;
  frames.pane = Gtk::make_managed<ConversationView>("c1");
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window().gobj()));
  ASSERT_NE(clock, nullptr);
  const gulong painted = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
    auto& seen = *static_cast<Frames*>(data);
    MessageListView* view = seen.pane->messageList();
    if (!view || !view->list() || view->list()->rowsWithWidgets().size() < 2) return;
    seen.heights.push_back(view->list()->verticalAdjustment()->get_upper());
  }), &frames);
  showView(frames.pane);
  const bool opened = waitFor([&] {
    MessageListView* view = frames.pane->messageList();
    return view && view->list() && view->messages().size() == 41 && view->list()->isAtEnd();
  });
  for (int frame = 0; frame < 3; ++frame) qv::test::waitForFrame(window());
  g_signal_handler_disconnect(clock, painted);
  ASSERT_TRUE(opened);
  ASSERT_FALSE(frames.heights.empty());
  for (std::size_t i = 1; i < frames.heights.size(); ++i) {
    EXPECT_EQ(frames.heights[i], frames.heights.front()) << "painted frame " << i << " after the first with rows";
  }
}

// Scrolling hands rows on to other messages: each shows its own time, edit mark and status.
TEST_F(MessageListTest, ARowHandedOnToAnotherMessageShowsThatMessagesTimeAndEditMark) {
  MessageListView& view = openWithTexts(60, 60);
  sql("UPDATE messages SET edited_at = created_at WHERE seq % 3 = 0");
  sql("UPDATE messages SET status = 4 WHERE seq % 4 = 0");
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 50 && view.list()->isAtEnd(); }));
  const auto metaOf = [](std::int64_t seq) {
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(9 + seq / 60), static_cast<int>(seq % 60));
    return std::string(seq % 3 == 0 ? "đã sửa · " : "") + clock;
  };
  const auto checkShownRows = [&] {
    VirtualList& list = *view.list();
    for (std::size_t index : list.rowsWithWidgets()) {
      if (index == 0 || !list.widgetFor(index)->get_child_visible()) continue;
      const store::MessageRow& m = *view.messages()[view.messages().size() - index];
      EXPECT_NE(labelStartingWith(list.widgetFor(index), metaOf(m.seq.value_or(0))), nullptr) << m.clientId;
    }
  };
  for (int step = 0; step < 6; ++step) {
    adjustment(view)->set_value(std::max(0.0, adjustment(view)->get_value() - adjustment(view)->get_page_size()));
    settle();
    checkShownRows();
  }
  scrollTo(view, 0);
  checkShownRows();
}

TEST_F(MessageListTest, AnOpenReactionPickerStaysOpenWhileTheDraftIsSavedAndAnotherMessageArrives) {
  open();
  storeConversation("direct", 0, 0);
  for (int seq = 1; seq <= 6; ++seq) storeMessage(seq, "u2", "Tin " + std::to_string(seq), seq * 10);
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 6; }));
  Gtk::Widget* third = nullptr;
  ASSERT_TRUE(waitFor([&] { return (third = labelStartingWith(&view, "Tin 3")) != nullptr && third->get_mapped(); }));
  settle();
  const std::size_t index = indexOfSeq(view, 3);
  Gtk::Widget* row = view.list()->widgetFor(index);
  MessageActionsRegion* region = nullptr;
  for (Gtk::Widget* w = third; w && !region; w = w->get_parent()) region = dynamic_cast<MessageActionsRegion*>(w);
  ASSERT_NE(region, nullptr);
  // The pointer comes over the bubble from the window's edge; the picker opens from its bar.
  qv::test::movePointer(window());
  qv::test::movePointer(*region);
  ASSERT_TRUE(qv::test::movePointer(*third));
  ASSERT_TRUE(waitFor([&] { return region->barShown(); }));
  Gtk::Widget* react = findByName(region->hoverBar(), "Thả cảm xúc");
  ASSERT_NE(react, nullptr);
  ASSERT_TRUE(qv::test::click(*react));
  ASSERT_TRUE(waitFor([&] { return region->hoverBar() && region->hoverBar()->pickerOpen(); }));

  // The draft saved while typing changes the conversation's row, and the list builds again.
  sql("UPDATE conversations SET draft = 'Đang gõ' WHERE id = 'c1'");
  ASSERT_TRUE(waitFor([&] {
    const auto conversation = fixture().scope->read(conversationByIdProvider("c1"));
    return conversation && conversation->draft == std::optional<std::string>("Đang gõ");
  }));
  settle();
  EXPECT_TRUE(region->hoverBar()->pickerOpen()) << "the draft closed the picker";
  // Another message arrives below.
  storeMessage(7, "u2", "Tin 7", 200);
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 7 && labelStartingWith(&view, "Tin 7") != nullptr; }));
  settle();
  EXPECT_TRUE(region->hoverBar()->pickerOpen()) << "the new message closed the picker";
  EXPECT_EQ(view.list()->widgetFor(index), row);
  EXPECT_EQ(labelStartingWith(&view, "Tin 3"), third) << "the row was bound again";
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-picker-kept"));
}

TEST_F(MessageListTest, AJumpBringsTheRepliedMessageBelowTheHeaderAndHighlightsIt) {
  open();
  storeConversation("direct", 120, 0);
  for (int seq = 1; seq < 120; ++seq) storeMessage(seq, seq % 2 ? "u2" : "1", "Tin " + std::to_string(seq), seq);
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted, reply_to, reply_preview) VALUES ('m120', 's120', 'c1', 120, 'u2', 0, 'Trả lời', 3, ?, 0, 's5', "
      "'{\"n\":\"Lan\",\"t\":\"Tin 5\"}')",
      {localMillis(2026, 3, 15, 11, 0)});
  MessageListView& view = showConversation();
  ASSERT_TRUE(waitFor([&] { return view.messages().size() == 50 && view.list()->isAtEnd(); }));
  Gtk::Widget* quote = nullptr;
  ASSERT_TRUE(waitFor([&] { return (quote = findByName(&view, "Xem tin nhắn gốc")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*quote));
  ASSERT_TRUE(waitFor([&] { return view.highlighted() == std::optional<std::string>("m5"); }));
  ASSERT_TRUE(waitFor([&] { return !view.jumpingTo(); }));
  settle();
  Gtk::Widget* row = view.list()->widgetFor(indexOfSeq(view, 5));
  ASSERT_NE(row, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(row->translate_coordinates(view, 0, 0, x, y));
  EXPECT_GE(y, ConversationView::kHeaderHeight) << "the message is not under the header";
  // A little above the middle of the history's view.
  int listX = 0, listY = 0;
  ASSERT_TRUE(view.list()->translate_coordinates(view, 0, 0, listX, listY));
  const double page = view.list()->get_allocated_height();
  EXPECT_NEAR(y - listY, 0.4 * (page - row->get_allocated_height()), 3);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-jump"));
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
