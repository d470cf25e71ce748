// The list header at the list's width beside a conversation, over a real account: its actions
// stay on the title line while they fit, and where the title would be cut they leave for the
// line's menu, from which each still does its job.
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_people_picker.h"
#include "tests/app/chat/conversations/conversations_test_support.h"

namespace qv::chat {
namespace {

using core::ConversationFilter;
using qv::test::findByName;
using qv::test::findByText;

// The list's width beside an open conversation.
constexpr int kListWidth = 310;

class ListHeaderTest : public test::PanelWindowTest {
 protected:
  ListHeaderTest() : test::PanelWindowTest(kListWidth) {}

  // An entry of the menu shown now with that accessible name, or nullptr.
  static Gtk::Widget* menuEntry(const std::string& name) {
    for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
      if (!popup->get_mapped()) continue;
      Gtk::Widget* entry = findByName(popup, name);
      for (Gtk::Widget* up = entry; up; up = up->get_parent()) {
        if (dynamic_cast<Gtk::Menu*>(up)) return entry;
      }
    }
    return nullptr;
  }
  static bool cutShort(Gtk::Widget* label) {
    auto* text = dynamic_cast<Gtk::Label*>(label);
    return !text || pango_layout_is_ellipsized(text->get_layout()->gobj());
  }
};

TEST_F(ListHeaderTest, ActionsStayWhileTheyFitAndLeaveForTheMenuBeforeTheTitleIsCut) {
  open();
  // An unread row, so the mark all read button takes its place on the line too.
  sql("INSERT INTO conversations (id, type, title, last_msg_at, last_msg_preview, unread_count) VALUES "
      "('b1', 2, 'Khách Minh', ?, 'Còn hàng không?', 2)",
      {db::DbValue(shell::test::localMillis(2026, 3, 15, 10, 40))});
  ConversationListPanel& panel = showPanel();
  OverflowLine* line = test::findWidget<OverflowLine>(&panel);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(waitFor([&] { return findByName(&panel, "Đánh dấu đã đọc tất cả") != nullptr; }));
  settle();
  EXPECT_TRUE(line->movedTexts().empty()) << ::testing::PrintToString(line->movedTexts());
  EXPECT_FALSE(line->moreButton().get_visible());
  EXPECT_FALSE(cutShort(findByText(&panel, "Tin nhắn")));
  for (const char* action : {"Tạo nhóm", "Trò chuyện mới"}) {
    Gtk::Widget* button = findByName(&panel, action);
    EXPECT_TRUE(button && button->get_mapped()) << action;
  }
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-list-header-all"));

  // A longer title and the show all button: now the title keeps its room and the rest leaves.
  fixture().scope->set(conversationFilterProvider, ConversationFilter::customers);
  const std::vector<std::string> moved{"Xem tất cả", "Tạo nhóm", "Trò chuyện mới"};
  ASSERT_TRUE(waitFor([&] {
    line = test::findWidget<OverflowLine>(&panel);
    return line && line->movedTexts() == moved && line->moreButton().get_mapped();
  })) << (line ? ::testing::PrintToString(line->movedTexts()) : "no line");
  settle();
  EXPECT_FALSE(cutShort(findByText(&panel, "Khách hàng")));
  for (const std::string& action : moved) EXPECT_EQ(findByName(&panel, action), nullptr) << action;
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-list-header-narrow"));

  struct Case {
    std::string entry;
    std::string dialog;  // the window the entry opens, or none
  };
  // Show all last: it puts the list back on its short title, where every action returns.
  const Case cases[] = {{"Tạo nhóm", "Tạo nhóm"}, {"Trò chuyện mới", "Cuộc trò chuyện mới"}, {"Xem tất cả", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    line = test::findWidget<OverflowLine>(&panel);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(qv::test::click(line->moreButton()));
    Gtk::Widget* entry = nullptr;
    ASSERT_TRUE(waitFor([&] { return (entry = menuEntry(c.entry)) != nullptr && entry->get_mapped(); }));
    qv::test::waitForFrame(*entry);
    if (c.entry == cases[0].entry) {
      qv::test::saveScreenshot(*entry->get_toplevel(), qv::test::screenshotPath("conversation-list-header-menu"));
    }
    ASSERT_TRUE(qv::test::click(*entry));
    if (c.dialog.empty()) continue;
    AddMembersDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = dynamic_cast<AddMembersDialog*>(openWindow(c.dialog))) != nullptr; }));
    dialog->finish(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return openWindow(c.dialog) == nullptr; }));
  }
  EXPECT_EQ(fixture().scope->read(conversationFilterProvider), ConversationFilter::all);
  EXPECT_TRUE(waitFor([&] {
    Gtk::Widget* button = findByName(&panel, "Tạo nhóm");
    return button && button->get_mapped();
  })) << "the actions come back where there is room again";
}

}  // namespace
}  // namespace qv::chat
