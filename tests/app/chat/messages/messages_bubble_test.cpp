// Message bubbles in an open conversation over a real account, driven by real pointer and key
// events: the hover bar's actions, the right-clicked picture that the menu acts on (saved through
// the real file chooser plug-in), selecting and copying part of a text, and which messages show
// their pictures without a bubble.
#include <gdkmm/pixbuf.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/menu.h>
#include <gtkmm/scrolledwindow.h>
#include <quorvel/engine.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/chat/forward/forward_dialog.h"
#include "app/chat/media/media_image_tile.h"
#include "app/chat/messages/messages_bar_placement.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_hover_bar.h"
#include "app/chat/messages/messages_links.h"
#include "app/chat/messages/messages_list_view.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "file_chooser/file_chooser_plugin.h"
#include "tests/app/chat/media/media_test_support.h"
#include "tests/app/chat/messages/messages_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using qv::test::findByName;
using test::allOf;

// Climbs from w itself, so a widget that already is a W is returned at once; a null w, or a chain
// without a W, gives null.
template <class W>
W* ancestorOf(Gtk::Widget* w) {
  for (; w; w = w->get_parent()) {
    if (auto* found = dynamic_cast<W*>(w)) return found;
  }
  return nullptr;
}

// The bubble is told by its style class, looked for on w itself and then on each parent, so a
// picture deep inside a bubble counts as in it.
bool inBubble(Gtk::Widget* w) {
  for (; w; w = w->get_parent()) {
    if (w->get_style_context()->has_class("qv-message-bubble")) return true;
  }
  return false;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a caller comparing two files has to check separately that there is something in them.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shown menu entry with that accessible name, in any popped-up menu.
Gtk::Widget* menuEntry(const std::string& name) {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    // Menus that were closed can stay in the toplevel list with their entries, so unmapped windows
    // are passed over.
    if (!window->get_mapped()) continue;
    // The hover bar has buttons with the same names as menu entries, such as "Trả lời" and "Sao
    // chép". The Gtk::Menu ancestor is what tells the entry from the button.
    if (Gtk::Widget* entry = findByName(window, name); entry && ancestorOf<Gtk::Menu>(entry)) return entry;
  }
  return nullptr;
}

// The extent of widget on the screen.
Gdk::Rectangle rootExtent(Gtk::Widget& widget) {
  Gtk::Widget* top = widget.get_toplevel();
  // Two steps: the widget's corner in its toplevel's coordinates, then the toplevel's own origin
  // on the screen. The sum can be compared with shownMenuExtent(), which is in screen coordinates
  // too.
  int x = 0, y = 0, originX = 0, originY = 0;
  widget.translate_coordinates(*top, 0, 0, x, y);
  top->get_window()->get_origin(originX, originY);
  return {originX + x, originY + y, widget.get_allocated_width(), widget.get_allocated_height()};
}

// The mapped menu's window on the screen, if one is shown.
std::optional<Gdk::Rectangle> shownMenuExtent() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    // GTK puts a popped-up menu into a toplevel window of its own as that window's child, so the
    // child's type identifies it. A window without a child casts to null and is skipped.
    auto* menu = dynamic_cast<Gtk::Menu*>(window->get_child());
    if (menu == nullptr || !window->get_mapped() || !window->get_window()) continue;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window->get_window()->gobj(), &frame);
    return Gdk::Rectangle(frame.x, frame.y, frame.width, frame.height);
  }
  return std::nullopt;
}

// Both comparisons are strict, so rectangles that merely share an edge do not meet: with a at x 0,
// 10 wide, and b at x 10, the test 10 < 0 + 10 fails.
bool meet(const Gdk::Rectangle& a, const Gdk::Rectangle& b) {
  return a.get_x() < b.get_x() + b.get_width() && b.get_x() < a.get_x() + a.get_width() &&
         a.get_y() < b.get_y() + b.get_height() && b.get_y() < a.get_y() + a.get_height();
}

class MessageBubbleTest : public shell::test::ShellWindowTest {
 protected:
  MessageBubbleTest() : shell::test::ShellWindowTest(900, 1000) {}

  // The base fixture goes first, since the rest builds on its server, account and database. The
  // row 'c1' is the conversation that storeMessage(), storePicture() and showPane() all refer to
  // by that id.
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    fixture().server.script(test::quietChatScript());
    plugins_.emplace();
    plugins_->add("FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar);
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c1', 0, 'Lan Anh', 1, 2)");
  }
  // A test may end with its menu still open, as the one that only looks for the menu's entries
  // does, so menus are closed before the base fixture goes. The plug-in host is dropped last and
  // so outlives what the base tears down.
  void TearDown() override {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* menu = dynamic_cast<Gtk::Menu*>(window->get_child())) menu->popdown();
    }
    shell::test::ShellWindowTest::TearDown();
    plugins_.reset();
  }

  // Stores a message from 'u2' in 'c1' under the server id "s-" + clientId. The braced values are
  // evaluated left to right, so ++seq_ has run before created_at reads seq_: the first message
  // gets seq 1 and a time of now - 60000 + 1 ms, and each later call sorts after it by both. An
  // absent body or reply becomes a NULL.
  void storeMessage(const std::string& clientId, store::MessageKind kind, const store::OptText& body,
                    const store::OptText& replyTo = std::nullopt) {
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
        "deleted, reply_to) VALUES (?, ?, 'c1', ?, 'u2', ?, ?, 3, ?, 0, ?)",
        {clientId, "s-" + clientId, std::int64_t{++seq_}, std::int64_t{static_cast<int>(kind)},
         body ? db::DbValue(*body) : db::DbValue(), nowMillis() - 60'000 + seq_,
         replyTo ? db::DbValue(*replyTo) : db::DbValue()});
  }
  // A picture of the message on this machine, filled with one colour.
  void storePicture(const std::string& id, const std::string& messageId, guint32 rgba) {
    // 64 by 48 pixels, the same size as the row below records. The fill colour is 0xRRGGBBAA;
    // giving pictures different colours makes their files differ, so a test can tell which one was
    // saved.
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 64, 48);
    pixbuf->fill(rgba);
    const std::string path = (files_.path() / (id + ".png")).string();
    pixbuf->save(path, "png");
    sql("INSERT INTO attachments (id, message_id, conversation_id, kind, name, local_path, state, thumb_state, "
        "local_bytes, thumb_bytes, pinned, width, height) VALUES (?, ?, 'c1', ?, ?, ?, ?, 0, 0, 0, 0, 64, 48)",
        {id, messageId, std::int64_t{static_cast<int>(store::AttachmentKind::image)}, id + ".png", path,
         std::int64_t{static_cast<int>(store::AttachmentState::done)}});
  }
  // The pane is managed, so the window that shows it owns it. The reference and pane_ hold until
  // the pane is removed from the window; tests that reopen the conversation must take the new
  // reference.
  ConversationView& showPane() {
    pane_ = &showView(Gtk::make_managed<ConversationView>("c1"));
    return *pane_;
  }
  // Leaves out texts that exist but are not on screen yet, which makes the count usable as a wait
  // condition. The order is that of the widget tree search, so a test that needs upper and lower
  // compares positions itself.
  std::vector<LinkifiedText*> texts(Gtk::Widget& root) {
    std::vector<LinkifiedText*> shown;
    for (LinkifiedText* t : allOf<LinkifiedText>(&root)) {
      if (t->get_is_drawable()) shown.push_back(t);
    }
    return shown;
  }
  // Null until the tile can be drawn, so callers can poll it in waitFor().
  ChatImageTile* tile(Gtk::Widget& root, const std::string& id) {
    for (ChatImageTile* t : allOf<ChatImageTile>(&root)) {
      if (t->attachment().id == id && t->get_is_drawable()) return t;
    }
    return nullptr;
  }
  // The pointer over widget, and the hover bar of its item shown.
  MessageActionsRegion* hover(Gtk::Widget& widget) {
    // The region is the ancestor that owns the bar, so any widget inside a message will do as the
    // argument. A bar that fails to appear is reported here, yet the region is still returned;
    // null means there was no region.
    auto* region = ancestorOf<MessageActionsRegion>(&widget);
    EXPECT_NE(region, nullptr);
    if (!region) return nullptr;
    // From the empty middle of the window into the item, then onto the widget.
    qv::test::movePointer(window());
    qv::test::movePointer(*region);
    EXPECT_TRUE(qv::test::movePointer(widget));
    EXPECT_TRUE(waitFor([&] { return region->barShown(); }));
    return region;
  }
  // Taps the bar's button with that name as the pointer does; false when it is not there to tap.
  bool tapBar(Gtk::Widget& over, const std::string& name) {
    // Hovers first, so a test can call it whether or not the bar is up. The search is limited to
    // this region's bar, which keeps it from finding a button of another message.
    MessageActionsRegion* region = hover(over);
    Gtk::Widget* button = region && region->hoverBar() ? findByName(region->hoverBar(), name) : nullptr;
    if (!button || !button->get_is_drawable() || !button->is_sensitive()) return false;
    return qv::test::click(*button);
  }

  // The seq of the last message stored through storeMessage(); rows inserted by hand do not move
  // it.
  int seq_ = 0;
  ConversationView* pane_ = nullptr;
  // Holds the picture files that attachment rows point to by path, so it has to last as long as
  // the pane may load them.
  qv::test::TempFolder files_;
  std::optional<qv::test::PluginHostView> plugins_;
};

// The three actions run one after another on the same message. Forwarding comes last because its
// dialog is modal and takes the pointer from the message.
TEST_F(MessageBubbleTest, TheHoverBarRepliesForwardsAndCopiesItsMessage) {
  storeMessage("m1", store::MessageKind::text, std::string("Chị ơi hàng về chưa?"));
  auto& pane = showPane();
  ASSERT_TRUE(waitFor([&] { return texts(pane).size() == 1; }));
  LinkifiedText& text = *texts(pane).front();

  ASSERT_TRUE(tapBar(text, "Trả lời"));
  // The reply is checked in the state that the conversation shares for its reply target, by the
  // message's client id, not by what the composer draws.
  const auto target = fixture().scope->read(replyTargetProvider("c1"));
  EXPECT_TRUE(waitFor([&] { return target->value() && target->value()->clientId == "m1"; }));

  // A known text goes into the clipboard first, so a button that copies nothing cannot pass on
  // what was there before.
  Gtk::Clipboard::get()->set_text("trước đó");
  ASSERT_TRUE(tapBar(text, "Sao chép"));
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "Chị ơi hàng về chưa?");

  ASSERT_TRUE(tapBar(text, "Chuyển tiếp"));
  ForwardDialog* dialog = nullptr;
  EXPECT_TRUE(waitFor([&] {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* found = dynamic_cast<ForwardDialog*>(window); found && found->get_visible()) dialog = found;
    }
    return dialog != nullptr;
  }));
  // The dialog takes the pointer's events: the bar under it goes while the pointer stays still,
  // and is back once the dialog is closed with the pointer still over the message.
  auto* region = ancestorOf<MessageActionsRegion>(&text);
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(waitFor([&] { return !region->barShown(); })) << "the bar stayed under the modal dialog";
  if (dialog) dialog->finish(false);
  EXPECT_TRUE(waitFor([&] { return region->barShown(); }));
}

// Compares the text's allocation before and after the bar appears. If the bar took part in the
// row's layout, the text would be narrowed or wrapped anew, and its width, height or x would
// change.
TEST_F(MessageBubbleTest, TheHoverBarFloatsBesideTheBubbleWithoutNarrowingIt) {
  storeMessage("m1", store::MessageKind::text,
               std::string("Tin số 290: Mục 290: giao hàng trong 7 ngày kể từ khi nhận cọc, phí vận chuyển tính riêng"));
  auto& pane = showPane();
  ASSERT_TRUE(waitFor([&] { return texts(pane).size() == 1; }));
  LinkifiedText& text = *texts(pane).front();
  // Pending layout has to settle before the first measurement, or a late resize would look like an
  // effect of the bar.
  qv::test::waitForIdle();
  const Gtk::Allocation before = text.get_allocation();
  MessageActionsRegion* region = hover(text);
  ASSERT_NE(region, nullptr);
  qv::test::waitForIdle();
  const Gtk::Allocation after = text.get_allocation();
  EXPECT_EQ(after.get_width(), before.get_width());
  EXPECT_EQ(after.get_height(), before.get_height());
  EXPECT_EQ(after.get_x(), before.get_x());
  screenshot("message_hover_bar");
}

// Beside the bubble where the pane leaves room for it, on either side of the pane; where it does
// not (600 px, where the bubble takes the row's width) over the bubble's top edge, clear of its
// text and of the message above, inside the list and the window. Usable either way.
TEST_F(MessageBubbleTest, TheHoverBarSitsBesideTheBubbleWhereThereIsRoom) {
  const std::string longText =
      "Tin số 290: Mục 290: giao hàng trong 7 ngày kể từ khi nhận cọc, phí vận chuyển tính riêng theo từng tỉnh";
  storeMessage("m1", store::MessageKind::text, longText);
  // Inserted by hand because storeMessage() writes 'u2' as the sender. This one is from "1", the
  // user's own side. Seq 50 and a time 30 seconds ago, against about 60 for m1, place it below m1.
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted) VALUES ('m2', 's-m2', 'c1', 50, ?, 0, ?, 3, ?, 0)",
      {std::string("1"), longText + " (của tôi)", nowMillis() - 30'000});
  struct Case {
    int width;
    bool roomBeside;  // the pane leaves room for the bar beside the bubble
  } cases[] = {{900, true}, {600, false}};
  // The result is relative to the given widget and may be negative, as for a bar that starts above
  // its item.
  const auto rectIn = [](Gtk::Widget& widget, Gtk::Widget& to) {
    int x = 0, y = 0;
    EXPECT_TRUE(widget.translate_coordinates(to, 0, 0, x, y));
    return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
  };
  // Takes a by value because intersect() writes the common part into the rectangle it is called
  // on.
  const auto overlap = [](Gdk::Rectangle a, const Gdk::Rectangle& b) {
    bool overlaps = false;
    a.intersect(b, overlaps);
    return overlaps;
  };
  for (const Case& c : cases) {
    window().remove();
    window().resize(c.width, 1000);
    auto& pane = showPane();
    // A resize takes effect later, in the main loop, so the width is waited for together with the
    // texts; measuring earlier could test the previous width.
    ASSERT_TRUE(waitFor([&] { return texts(pane).size() == 2 && window().get_allocated_width() == c.width; }));
    qv::test::waitForIdle();
    for (LinkifiedText* text : texts(pane)) {
      const Gtk::Allocation before = text->get_allocation();
      MessageActionsRegion* region = hover(*text);
      ASSERT_NE(region, nullptr);
      qv::test::waitForIdle();
      Gtk::Widget* bar = region->hoverBar();
      ASSERT_NE(bar, nullptr);
      const Gdk::Rectangle barRect = rectIn(*bar, *region);
      const Gdk::Rectangle content = rectIn(region->anchor(), *region);
      const std::string where = std::to_string(c.width) + " px, " + text->get_text().substr(0, 12);
      if (c.roomBeside) {
        EXPECT_FALSE(overlap(barRect, content)) << where;
        EXPECT_GE(barRect.get_x(), 0) << where;
        EXPECT_LE(barRect.get_x() + barRect.get_width(), region->get_allocated_width()) << where;
        // At the bubble's middle height.
        EXPECT_NEAR(barRect.get_y() + barRect.get_height() / 2, content.get_y() + content.get_height() / 2, 1)
            << where;
      } else {
        // Texts of different items are compared here, so both rectangles are taken in window
        // coordinates rather than in those of the region.
        EXPECT_FALSE(overlap(rectIn(*bar, window()), rectIn(*text, window()))) << where << ": over the text";
        // Nor any line of the message above, its last one included.
        for (LinkifiedText* other : texts(pane)) {
          // Texts lower than the hovered one are skipped. For the upper message that leaves
          // nothing to check, for the lower one it leaves the message above.
          if (other == text || rectIn(*other, window()).get_y() > rectIn(*text, window()).get_y()) continue;
          // Goes line by line, not by the text's whole rectangle, because the bar may rightly
          // stand in the blank space after a short last line.
          for (const Gdk::Rectangle& line : shownTextRuns(*other, window())) {
            EXPECT_FALSE(overlap(rectIn(*bar, window()), line))
                << where << ": over \"" << other->get_text().substr(0, 12) << "\" at y " << line.get_y();
          }
        }
        // Along the bubble's edge on its own side, lapping over the item's top edge.
        EXPECT_LT(barRect.get_y(), content.get_y()) << where;
        EXPECT_GT(barRect.get_y() + barRect.get_height(), 0) << where;
        // Sharing either the left or the right edge passes, as the two messages lie on opposite
        // sides. For an own message in the placement test the right edges agree: 360 + 224 = 34 +
        // 550 = 584.
        const bool ownSide = barRect.get_x() == content.get_x() ||
                             barRect.get_x() + barRect.get_width() == content.get_x() + content.get_width();
        EXPECT_TRUE(ownSide) << where;
      }
      const Gdk::Rectangle inWindow = rectIn(*bar, window());
      // The scrolled window of the history, which starts under the header.
      const Gdk::Rectangle history = rectIn(*pane.messageList()->list()->get_parent(), window());
      EXPECT_GE(inWindow.get_x(), 0) << where;
      EXPECT_LE(inWindow.get_x() + inWindow.get_width(), window().get_allocated_width()) << where;
      EXPECT_GE(inWindow.get_y(), history.get_y()) << where << ": under the header";
      EXPECT_EQ(text->get_allocation().get_width(), before.get_width()) << where;
      EXPECT_EQ(text->get_allocation().get_height(), before.get_height()) << where;
      // The bubble's x is in the name because the two messages start at different places; with the
      // width alone the second picture would have the same name as the first.
      screenshot("message_hover_bar-" + std::to_string(c.width) + "-" + std::to_string(content.get_x()));
      // The pointer goes from the text onto the bar, and the bar stays to be used.
      Gtk::Widget* copy = findByName(bar, "Sao chép");
      ASSERT_NE(copy, nullptr);
      ASSERT_TRUE(qv::test::movePointer(*copy)) << where;
      qv::test::waitForIdle();
      EXPECT_TRUE(region->barShown()) << where;
      Gtk::Clipboard::get()->set_text("trước đó");
      ASSERT_TRUE(qv::test::click(*copy)) << where;
      // A prefix is enough for both messages: each body begins with longText, and the own one only
      // adds " (của tôi)".
      EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text().rfind(longText, 0), 0u) << where;
      // Off the bar and the item, into the empty middle of the list: the bar goes.
      ASSERT_TRUE(qv::test::movePointer(window())) << where;
      EXPECT_TRUE(waitFor([&] { return !region->barShown(); })) << where;
    }
  }
}

// At 600 px the bar of the message below stays off every line of the message above, whether that
// one ends in a short line beside its time or in a line as wide as its bubble.
TEST_F(MessageBubbleTest, AtNarrowWidthTheHoverBarCoversNoLineOfTheMessageAbove) {
  const std::string ownText =
      "Tin số 290: Mục 290: giao hàng trong 7 ngày kể từ khi nhận cọc, phí vận chuyển tính riêng theo từng tỉnh (của tôi)";
  // The body is a placeholder that the loop replaces on each round.
  storeMessage("m1", store::MessageKind::text, std::string("Tin ngắn"));
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted) VALUES ('m2', 's-m2', 'c1', 50, ?, 0, ?, 3, ?, 0)",
      {std::string("1"), ownText, nowMillis() - 30'000});
  window().resize(600, 1000);
  ASSERT_TRUE(waitFor([&] { return window().get_allocated_width() == 600; }));
  const std::string aboveTexts[] = {
      "Tin số 290: Mục 290: giao hàng trong 7 ngày kể từ khi nhận cọc, phí vận chuyển tính riêng theo từng tỉnh",
      "Tin số 291: giao hàng trong 7 ngày kể từ khi nhận cọc, phí vận chuyển tính riêng theo từng tỉnh, đổi trả "
      "trong vòng ba mươi ngày",
      "Tin số 292: đơn đã giao cho đơn vị vận chuyển, khách nhận hàng kiểm tra trước khi thanh toán cho nhân viên "
      "giao hàng nhé anh chị ơi"};
  int picture = 0;
  for (const std::string& above : aboveTexts) {
    SCOPED_TRACE(above.substr(0, 16));
    // The row is changed behind the open pane, so the pane is then removed and a new one opened
    // that reads the new body.
    sql("UPDATE messages SET body = ? WHERE client_id = 'm1'", {above});
    window().remove();
    auto& pane = showPane();
    // The body's text ends in the room for its time.
    LinkifiedText* upper = nullptr;
    LinkifiedText* lower = nullptr;
    ASSERT_TRUE(waitFor([&] {
      const std::vector<LinkifiedText*> shown = texts(pane);
      // Less than two texts means the pane is still filling. The pointers are set again on each
      // poll, so after the wait they are the widgets of the poll that succeeded.
      if (shown.size() != 2) return false;
      int x = 0, firstY = 0, secondY = 0;
      shown[0]->translate_coordinates(window(), 0, 0, x, firstY);
      shown[1]->translate_coordinates(window(), 0, 0, x, secondY);
      // Sorted by their y in the window, since texts() promises no order from top to bottom.
      const bool inOrder = firstY < secondY;
      upper = inOrder ? shown[0] : shown[1];
      lower = inOrder ? shown[1] : shown[0];
      // Asking for the body followed by a space also proves that the new body is shown, and not
      // the one of the round before.
      return upper->get_text().rfind(above + " ", 0) == 0 && lower->get_text().rfind(ownText + " ", 0) == 0;
    }));
    qv::test::waitForIdle();
    MessageActionsRegion* region = hover(*lower);
    ASSERT_NE(region, nullptr);
    qv::test::waitForIdle();
    Gtk::Widget* bar = region->hoverBar();
    ASSERT_NE(bar, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(bar->translate_coordinates(window(), 0, 0, x, y));
    const Gdk::Rectangle shown(x, y, bar->get_allocated_width(), bar->get_allocated_height());
    // The hovered message's own lines are checked as well as those of the message above.
    for (LinkifiedText* text : {upper, lower}) {
      for (const Gdk::Rectangle& line : shownTextRuns(*text, window())) {
        bool overlaps = false;
        // intersect() changes its object, so it works on a copy and shown stays whole for the next
        // line.
        Gdk::Rectangle(shown).intersect(line, overlaps);
        EXPECT_FALSE(overlaps) << "over \"" << text->get_text().substr(0, 12) << "\" at y " << line.get_y();
      }
    }
    EXPECT_GE(shown.get_x(), 0);
    EXPECT_LE(shown.get_x() + shown.get_width(), window().get_allocated_width());
    screenshot("message_hover_bar-600-above-" + std::to_string(++picture));
    // The bar is sent away before the next round removes this pane, so no hover carries over.
    ASSERT_TRUE(qv::test::movePointer(window()));
    EXPECT_TRUE(waitFor([&] { return !region->barShown(); }));
  }
}

// All three pictures belong to one message, so an action that took the message's first picture,
// and not the clicked tile, would offer p1.png and save other bytes.
TEST_F(MessageBubbleTest, ARightClickOnTheThirdPictureSavesTheThird) {
  storeMessage("m1", store::MessageKind::image, std::string("[3 ảnh]"));
  storePicture("p1", "m1", 0xD93025FF);
  storePicture("p2", "m1", 0x1E8E3EFF);
  storePicture("p3", "m1", 0x1A73E8FF);
  auto& pane = showPane();
  // A tile can be on screen before its picture is loaded, so both are waited for.
  ASSERT_TRUE(waitFor([&] { return tile(pane, "p3") != nullptr && tile(pane, "p3")->showsPicture(); }));
  ASSERT_TRUE(qv::test::rightClick(*tile(pane, "p3")));
  Gtk::Widget* save = nullptr;
  ASSERT_TRUE(waitFor([&] { return (save = menuEntry("Lưu thành…")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*save));

  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      // The dialog comes from the plug-in as a plain GTK object, so it is recognised by its GTK
      // type and not by a C++ cast.
      if (GTK_IS_FILE_CHOOSER_DIALOG(window->gobj()) && window->get_mapped()) dialog = GTK_WIDGET(window->gobj());
    }
    return dialog != nullptr;
  }));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "p3.png");
  g_free(name);
  // A folder apart from files_, because the name is the same p3.png and the source has to remain
  // for the comparison.
  qv::test::TempFolder target;
  const fs::path chosen = target.path() / "p3.png";
  GFile* file = g_file_new_for_path(chosen.c_str());
  ASSERT_TRUE(gtk_file_chooser_set_file(chooser, file, nullptr));
  g_object_unref(file);
  // Answers the dialog as its accept button would, without depending on how that button is
  // labelled.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // The file can exist before its content is written, so a size above zero is waited for too. This
  // also keeps the comparison below from passing on two empty reads.
  EXPECT_TRUE(waitFor([&] { return fs::exists(chosen) && fs::file_size(chosen) > 0; }));
  EXPECT_EQ(readAll(chosen), readAll(files_.path() / "p3.png"));
}

TEST_F(MessageBubbleTest, PartOfABubblesTextIsSelectedByDraggingAndCopiedWithCtrlC) {
  storeMessage("m1", store::MessageKind::text, std::string("Giao hàng trong bảy ngày"));
  auto& pane = showPane();
  ASSERT_TRUE(waitFor([&] { return texts(pane).size() == 1; }));
  LinkifiedText& text = *texts(pane).front();
  // From the left quarter of "h" in "hàng" to the right quarter of the last letter of "trong".
  const std::string body = "Giao hàng trong bảy ngày";
  // Pango's index_to_pos() counts bytes of UTF-8, as std::string::find() does. "hàng" starts at
  // byte 5; "trong" starts at 11, as "à" takes two bytes, so its last letter is at 15, while
  // counted in characters it would be 14.
  const int from = static_cast<int>(body.find("hàng"));
  const int last = static_cast<int>(body.find("trong") + 4);
  int offsetX = 0, offsetY = 0;
  text.get_layout_offsets(offsetX, offsetY);
  // For a label the layout offsets include the position of its allocation; taking that off leaves
  // coordinates within the text widget, which the drag is given in.
  offsetX -= text.get_allocation().get_x();
  offsetY -= text.get_allocation().get_y();
  const Pango::Rectangle start = text.get_layout()->index_to_pos(from);
  const Pango::Rectangle end = text.get_layout()->index_to_pos(last);
  const int y = offsetY + PANGO_PIXELS(start.get_y() + start.get_height() / 2);
  // A press in the left half of a letter puts the cursor before it, a release in the right half
  // puts it after. A quarter and three quarters stay well clear of the middle, so exactly "hàng
  // trong" is selected.
  ASSERT_TRUE(qv::test::dragPointer(text, offsetX + PANGO_PIXELS(start.get_x() + start.get_width() / 4), y,
                                    offsetX + PANGO_PIXELS(end.get_x() + end.get_width() * 3 / 4), y));
  Gtk::Clipboard::get()->set_text("trước đó");
  ASSERT_TRUE(qv::test::pressKey(text, GDK_KEY_c, GDK_CONTROL_MASK));
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "hàng trong");
}

TEST_F(MessageBubbleTest, ASelectionToTheEndCopiesNoneOfTheRoomLeftForTheTime) {
  storeMessage("m1", store::MessageKind::text, std::string("Đã nhận"));
  auto& pane = showPane();
  ASSERT_TRUE(waitFor([&] { return texts(pane).size() == 1; }));
  LinkifiedText& text = *texts(pane).front();
  // An end of -1 selects to the end of the label's text, which includes the room after the body.
  // The copy must still be the body alone.
  text.select_region(0, -1);
  Gtk::Clipboard::get()->set_text("trước đó");
  ASSERT_TRUE(qv::test::pressKey(text, GDK_KEY_c, GDK_CONTROL_MASK));
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "Đã nhận");
}

// A selectable label has a context menu of its own in GTK. Finding "Trả lời" beside "Sao chép"
// shows that the message's menu came up instead, since replying is no entry of a label's menu.
TEST_F(MessageBubbleTest, ARightClickOnSelectableTextOpensTheMessagesMenu) {
  storeMessage("m1", store::MessageKind::text, std::string("Báo giá tháng 3"));
  auto& pane = showPane();
  ASSERT_TRUE(waitFor([&] { return texts(pane).size() == 1; }));
  ASSERT_TRUE(qv::test::rightClick(*texts(pane).front()));
  EXPECT_TRUE(waitFor([&] { return menuEntry("Trả lời") != nullptr && menuEntry("Sao chép") != nullptr; }));
}

TEST_F(MessageBubbleTest, TheMenuOfTheNewestMessageLeavesItsTextAndTimeInView) {
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"a short message", "Chiều nay 3 giờ họp nhé."},
      {"a message as wide as the column", std::string("Chiều nay 3 giờ họp nhé, mọi người nhớ mang báo cáo. ") +
                                              "Phòng họp tầng 2, ai đến muộn thì nhắn trước cho chị nhé."},
  };
  // Older messages fill the list above, so the newest one is not also the first.
  for (int i = 0; i < 6; ++i) storeMessage("old" + std::to_string(i), store::MessageKind::text, "Tin nhắn cũ");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // seq_ is 6 after the old messages, which makes the ids "new6" and then "new7"; a fixed id
    // would be used twice.
    const std::string id = "new" + std::to_string(seq_);
    storeMessage(id, store::MessageKind::text, c.body);
    // A pane opened afresh, with this message the newest.
    if (window().get_child() != nullptr) window().remove();
    auto& pane = showPane();
    LinkifiedText* newest = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (LinkifiedText* text : texts(pane)) {
        // The first round's message is still there in the second. The bodies part at "nhé." and
        // "nhé,", so the prefix finds the right one.
        if (text->get_text().raw().rfind(c.body, 0) == 0) newest = text;
      }
      return newest != nullptr;
    }));
    // The menu must clear the whole bubble, which is larger than the text widget, so the check
    // uses the ancestor with the bubble's class.
    Gtk::Widget* bubble = newest;
    while (bubble && !bubble->get_style_context()->has_class("qv-message-bubble")) bubble = bubble->get_parent();
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(qv::test::rightClick(*newest));
    std::optional<Gdk::Rectangle> menu;
    // The assignment is part of the condition: it runs once the entry is found, and leaves the
    // extent in menu when the wait succeeds.
    ASSERT_TRUE(waitFor([&] { return menuEntry("Trả lời") != nullptr && (menu = shownMenuExtent()); }));
    const Gdk::Rectangle covered = rootExtent(*bubble);
    EXPECT_FALSE(meet(*menu, covered)) << "menu " << menu->get_x() << "," << menu->get_y() << " " << menu->get_width()
                                       << "x" << menu->get_height() << "; bubble " << covered.get_x() << ","
                                       << covered.get_y() << " " << covered.get_width() << "x" << covered.get_height();
    ASSERT_TRUE(qv::test::pressKey(*menuEntry("Trả lời"), GDK_KEY_Escape));
    // Waits until no menu window is mapped, or the next round could measure this menu in place of
    // its own.
    ASSERT_TRUE(waitFor([] { return !shownMenuExtent(); }));
  }
}

// A selectable label takes pointer events in a window of its own. The wheel must still reach the
// scroller around it, which is tested here with a bare scroller and no conversation.
TEST_F(MessageBubbleTest, TheWheelOverSelectableTextScrollsTheList) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* text = Gtk::make_managed<LinkifiedText>("Dòng chữ có thể chọn", 14.5, ui::status::black, ui::status::black);
  column->pack_start(*text, false, false);
  auto* filler = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Taller than the test window, so there is a range to scroll; without it the value would stay 0
  // however the wheel was handled.
  filler->set_size_request(-1, 3000);
  column->pack_start(*filler, false, false);
  scroller->add(*column);
  show(*scroller);
  ASSERT_TRUE(qv::test::scrollWheel(*text, 2));
  EXPECT_TRUE(waitFor([&] { return scroller->get_vadjustment()->get_value() > 0; }));
}

// In the table a picture stands alone when its body is absent or only a placeholder or count. A
// real caption brings a bubble, and so does a reply, for stickers too. The reply target "s-x"
// matches no stored message, whose ids run from "s-m1" to "s-m7", so the reference by itself is
// enough.
TEST_F(MessageBubbleTest, PicturesStandingAloneHaveNoBubbleAndACaptionGetsOne) {
  const struct {
    store::MessageKind kind;
    store::OptText body;
    store::OptText replyTo;
    bool bubble;
    // Asks for the sticker size check as well. It is false for the sticker that replies, whose
    // size is left unchecked.
    bool sticker;
  } cases[] = {
      {store::MessageKind::image, std::string("[Hình ảnh]"), std::nullopt, false, false},
      {store::MessageKind::image, std::string(" 📷 2 ảnh "), std::nullopt, false, false},
      {store::MessageKind::image, std::nullopt, std::nullopt, false, false},
      {store::MessageKind::image, std::string("Ảnh kho sáng nay"), std::nullopt, true, false},
      {store::MessageKind::image, std::string("[Hình ảnh]"), std::string("s-x"), true, false},
      {store::MessageKind::sticker, std::string("[Sticker]"), std::nullopt, false, true},
      {store::MessageKind::sticker, std::string("[Sticker]"), std::string("s-x"), true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "m" + std::to_string(++n);
    storeMessage(id, c.kind, c.body, c.replyTo);
    // Message and picture share the number of their case, m1 with p1 and so on, which lets the
    // second loop find the tile again by counting.
    storePicture("p" + std::to_string(n), id, 0x1A73E8FF);
  }
  auto& pane = showPane();
  // The last picture belongs to the newest message; the others are each waited for in the loop
  // below.
  ASSERT_TRUE(waitFor([&] { return tile(pane, "p" + std::to_string(n)) != nullptr; }));
  screenshot("message_pictures_and_stickers");
  n = 0;
  for (const auto& c : cases) {
    const std::string id = "p" + std::to_string(++n);
    ChatImageTile* shown = nullptr;
    ASSERT_TRUE(waitFor([&] { return (shown = tile(pane, id)) != nullptr; })) << id;
    EXPECT_EQ(inBubble(shown), c.bubble) << id;
    if (c.sticker) {
      // The stored picture is 64 by 48, so a square of 120 shows that a sticker's size does not
      // follow its file.
      EXPECT_EQ(shown->displaySize().width, 120) << id;
      EXPECT_EQ(shown->displaySize().height, 120) << id;
    }
  }
}

}  // namespace
}  // namespace qv::chat
