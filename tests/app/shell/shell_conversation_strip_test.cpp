// The collapsed conversation strip in a real window over a real account: where the floating list
// goes, the avatars with their counts, the unread total of the list button, opening a
// conversation from the strip and from the floating list, which then closes.
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/shell/shell_conversation_strip.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::shell {
namespace {

using qv::test::findByName;

// The list starts 6 px right of the button and 8 px above its top, and ends 12 px above the
// window's bottom: 10 + 44 + 6 = 60, 100 - 8 = 92, 800 - 92 - 12 = 696. The top is held between 8
// and half the window's height, so a button at 700 gives 400 and not 692. In the 560 px window the
// list is 260 wide and starts at 560 - 8 - 260 = 292 instead of 350.
TEST(FloatingListPlacementTest, StaysBesideTheButtonAndInsideTheWindow) {
  struct Case {
    const char* what;
    int left, top, width, windowWidth, windowHeight;
    FloatingListPlacement expected;
  } cases[] = {
      {"beside the button", 10, 100, 44, 1200, 800, {60, 92, 360, 696}},
      {"near the bottom: no lower than half the window", 10, 700, 44, 1200, 800, {60, 400, 360, 388}},
      {"at the top: 8 px down at least", 10, 0, 44, 1200, 800, {60, 8, 360, 780}},
      {"a narrow window: moved left to stay 8 px inside", 300, 100, 44, 560, 800, {292, 92, 260, 696}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FloatingListPlacement at = floatingListPlacement(c.left, c.top, c.width, c.windowWidth, c.windowHeight);
    EXPECT_EQ(at, c.expected) << at.left << " " << at.top << " " << at.width << " " << at.height;
  }
}

// The window is 64 px wide, so the views are tested at the width of a collapsed strip. open()
// comes before storeRows(), because the rows go into the opened account's database.
class ConversationStripTest : public test::ShellWindowTest {
 protected:
  ConversationStripTest() : test::ShellWindowTest(64, 560) {}

  // The last messages are one, two and three minutes old, which fixes the order a, b, c. Group b
  // is muted for another hour and has 5 unread, a has 2, and c has none. The spaces around a's
  // preview and b's missing preview are there for the tooltip checks.
  void storeRows() {
    const std::int64_t now = test::localMillis(2026, 3, 15, 10, 45);
    sql("INSERT INTO conversations (id, type, title, last_msg_at, unread_count, muted_until, last_msg_preview) VALUES "
        "('a', 0, 'Lan Anh', ?, 2, NULL, '  Chào bạn  '), ('b', 1, 'Nhóm bán hàng', ?, 5, ?, NULL), "
        "('c', 2, 'Khách Minh', ?, 0, NULL, 'Ok')",
        {db::DbValue(now - 60'000), db::DbValue(now - 120'000), db::DbValue(now + 3'600'000),
         db::DbValue(now - 180'000)});
  }
  // Lists the ids of the rows that have a widget at the moment, in list order. A virtual list need
  // not have one for each row, and there may be no list yet, which gives an empty result. The cast
  // relies on the strip's rows being strip items.
  std::vector<std::string> shownIds(CollapsedConversationStrip& strip) {
    std::vector<std::string> ids;
    if (!strip.list()) return ids;
    for (std::size_t i : strip.list()->rowsWithWidgets()) {
      ids.push_back(static_cast<StripConversationItem*>(strip.list()->widgetFor(i))->row().id);
    }
    return ids;
  }
};

TEST_F(ConversationStripTest, TheStripListsAvatarsCountsAndTheUnmutedTotal) {
  open();
  storeRows();
  auto& strip = showView(Gtk::make_managed<CollapsedConversationStrip>());
  ASSERT_TRUE(waitFor([&] { return shownIds(strip) == std::vector<std::string>{"a", "b", "c"}; }))
      << ::testing::PrintToString(shownIds(strip));
  // This strip was made without a callback for expanding, so the button for it is left out. The
  // next test passes one and finds the button.
  EXPECT_EQ(findByName(&strip, "Mở rộng danh sách hội thoại"), nullptr);
  // The muted group's 5 show on its avatar but not in the list button's total.
  ASSERT_TRUE(waitFor([&] { return fixture().scope->read(unreadTotalProvider) == 2; }));
  settle();
  std::vector<std::string> badges;
  std::function<void(Gtk::Widget*)> collect = [&](Gtk::Widget* w) {
    if (auto* badge = dynamic_cast<ui::UnreadBadge*>(w)) badges.push_back(badge->text());
    if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : box->get_children()) collect(child);
    }
  };
  collect(&strip);
  // In the order of the widgets: the list button's total, then a's 2 and b's 5. The total is 2 and
  // not 7 because b is muted, and c has no badge as it has nothing unread.
  EXPECT_EQ(badges, (std::vector<std::string>{"2", "2", "5"}));
  EXPECT_NE(findByName(&strip, "Đánh dấu đã đọc tất cả"), nullptr);
  auto* first = static_cast<StripConversationItem*>(strip.list()->widgetFor(0));
  // The tooltip has the title and, on a second line, the preview without its outer spaces. With no
  // preview it is the title alone, without an empty line.
  EXPECT_EQ(stripItemTooltip(first->row()), "Lan Anh\nChào bạn");
  EXPECT_EQ(stripItemTooltip(static_cast<StripConversationItem*>(strip.list()->widgetFor(1))->row()), "Nhóm bán hàng");

  Gtk::Widget* target = findByName(first, "Lan Anh");
  ASSERT_TRUE(qv::test::pressKey(*target, GDK_KEY_Return));
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(chat::openConversationIdProvider) == "a"; }));
  qv::test::waitForFrame(window());
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-strip-light"));
}

TEST_F(ConversationStripTest, ChoosingAConversationInTheFloatingListOpensItAndClosesTheList) {
  open();
  storeRows();
  auto& strip = showView(Gtk::make_managed<CollapsedConversationStrip>([] {}));
  EXPECT_NE(findByName(&strip, "Mở rộng danh sách hội thoại"), nullptr);
  Gtk::Widget* button = findByName(&strip, "Danh sách hội thoại");
  ASSERT_NE(button, nullptr);
  Gtk::Window* floating = showFloatingConversationList(*button);
  ASSERT_NE(floating, nullptr);
  // Choosing a conversation may destroy the floating window, so the guard is set while it
  // certainly exists.
  WidgetGuard shown(*floating);
  ASSERT_TRUE(waitFor([&] { return findByName(floating, "Khách Minh") != nullptr; }));
  ASSERT_TRUE(qv::test::pressKey(*findByName(floating, "Khách Minh"), GDK_KEY_Return));
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(chat::openConversationIdProvider) == "c"; }));
  // Either hiding or destroying the window counts as closed. The guard is asked first, so
  // get_visible() is not called on a window that no longer exists.
  EXPECT_TRUE(waitFor([&] { return !shown.alive() || !floating->get_visible(); }));
}

}  // namespace
}  // namespace qv::shell
