// The "Phân loại" submenu of a customer conversation, opened for real from its row: its options
// scroll inside a capped box, a click on one sends the changed labels, and the entry below them
// opens the labels dialog through the opener of the scope, or is not there without one.
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_label_menu.h"
#include "app/chat/conversations/conversations_tile.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/chat/conversations/conversations_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;

constexpr const char* kManage = "Quản lý thẻ phân loại";

// Wide and tall enough that the menu and its submenu open over the window, for one picture.
class LabelSubmenuTest : public test::PanelWindowTest {
 protected:
  LabelSubmenuTest() : test::PanelWindowTest(1000) {}

  void TearDown() override {
    // A case that failed half-way leaves its menu up, holding the pointer.
    closeMenus();
    test::PanelWindowTest::TearDown();
  }

  // b1 holds twenty labels, b2 two; d1 is a direct conversation.
  void storeRows() {
    std::string many = "[";
    for (int i = 1; i <= 20; ++i) many += (i > 1 ? ", " : "") + std::string("\"Nhãn ") + std::to_string(i) + "\"";
    many += "]";
    sql("INSERT INTO conversations (id, type, title, last_msg_at, last_msg_preview, labels) VALUES "
        "('b1', 2, 'Khách Minh', ?, 'Còn hàng không?', ?), ('b2', 2, 'Khách Hoa', ?, 'Cảm ơn', '[\"VIP\", \"Mới\"]'), "
        "('d1', 0, 'Lan Anh', ?, 'Chào bạn', NULL)",
        {db::DbValue(shell::test::localMillis(2026, 3, 15, 10, 40)), db::DbValue(many),
         db::DbValue(shell::test::localMillis(2026, 3, 15, 9, 30)), db::DbValue(shell::test::localMillis(2026, 3, 14, 8, 0))});
  }

  // The stored rows in a shown panel whose shell supplies a labels dialog opener that does nothing.
  ConversationListPanel& showPanelWithOpener() {
    open();
    storeRows();
    fixture().scope->set(labelsDialogOpenerProvider,
                         std::make_shared<const LabelsDialogOpener>([](Gtk::Widget&, const store::ConversationRow&) {}));
    return showPanel();
  }

  ConversationTile* tileOf(ConversationListPanel& panel, const std::string& id) {
    VirtualList* list = panel.body().list();
    if (!list) return nullptr;
    for (std::size_t i : list->rowsWithWidgets()) {
      auto* tile = static_cast<ConversationTile*>(list->widgetFor(i));
      if (tile->row().id == id) return tile;
    }
    return nullptr;
  }

  // A mapped entry of an open menu with that accessible name, or nullptr.
  static Gtk::Widget* menuEntry(const std::string& name) {
    for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
      if (!popup->get_mapped()) continue;
      Gtk::Widget* entry = findByName(popup, name);
      for (Gtk::Widget* up = entry; up; up = up->get_parent()) {
        if (dynamic_cast<Gtk::Menu*>(up) && entry->get_mapped()) return entry;
      }
    }
    return nullptr;
  }
  // Closes whatever menu is open, as a click beside it would.
  static void closeMenus() {
    for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
      auto* menu = popup->get_child() ? dynamic_cast<Gtk::Menu*>(popup->get_child()) : nullptr;
      if (menu && popup->get_mapped()) menu->deactivate();
    }
  }
  static bool anyMenuOpen() {
    for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
      if (popup->get_mapped() && popup->get_child() && dynamic_cast<Gtk::Menu*>(popup->get_child())) return true;
    }
    return false;
  }

  // Opens the row's menu with a right click, then its labels submenu; first is the submenu entry
  // to wait for.
  Gtk::Widget* openLabels(ConversationListPanel& panel, const std::string& id, const std::string& first) {
    ConversationTile* tile = nullptr;
    if (!waitFor([&] { return (tile = tileOf(panel, id)) != nullptr; })) return nullptr;
    if (!qv::test::rightClick(*tile)) return nullptr;
    Gtk::Widget* labels = nullptr;
    if (!waitFor([&] { return (labels = menuEntry("Phân loại")) != nullptr; })) return nullptr;
    qv::test::waitForFrame(*labels);
    if (!qv::test::click(*labels)) return nullptr;
    Gtk::Widget* entry = nullptr;
    if (!waitFor([&] { return (entry = menuEntry(first)) != nullptr; })) return nullptr;
    qv::test::waitForFrame(*entry);
    return entry;
  }
};

TEST_F(LabelSubmenuTest, TheManageEntryOpensTheDialogForThisConversationOnlyWhenAnOpenerIsGiven) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  std::vector<std::string> opened;
  struct Case {
    const char* name;
    bool opener;
  };
  for (const Case c : {Case{"with an opener", true}, Case{"without one", false}}) {
    SCOPED_TRACE(c.name);
    fixture().scope->set(labelsDialogOpenerProvider,
                         c.opener ? std::make_shared<const LabelsDialogOpener>(
                                        [&opened](Gtk::Widget&, const store::ConversationRow& row) {
                                          opened.push_back(row.id);
                                        })
                                  : nullptr);
    ASSERT_NE(openLabels(panel, "b2", "VIP"), nullptr);
    Gtk::Widget* manage = menuEntry(kManage);
    if (!c.opener) {
      EXPECT_EQ(manage, nullptr) << "no entry that does nothing";
      closeMenus();
      ASSERT_TRUE(waitFor([&] { return !anyMenuOpen(); }));
      continue;
    }
    ASSERT_NE(manage, nullptr);
    EXPECT_GE(manage->get_allocated_width(), 220);
    EXPECT_NE(dynamic_cast<Gtk::MenuItem*>(manage), nullptr);
    ASSERT_TRUE(qv::test::click(*manage));
    EXPECT_TRUE(waitFor([&] { return opened == std::vector<std::string>{"b2"}; }))
        << ::testing::PrintToString(opened);
    EXPECT_TRUE(waitFor([&] { return !anyMenuOpen(); })) << "choosing it closes the menu";
  }
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LabelSubmenuTest, ADirectConversationHasOnlyTheNoteAndNoManageEntry) {
  ConversationListPanel& panel = showPanelWithOpener();
  Gtk::Widget* note = openLabels(panel, "d1", "Chỉ gắn nhãn được cho hội thoại khách hàng");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(menuEntry(kManage), nullptr);
  closeMenus();
  EXPECT_TRUE(waitFor([&] { return !anyMenuOpen(); }));
}

TEST_F(LabelSubmenuTest, ManyLabelsScrollInsideACappedBoxAboveTheManageEntry) {
  ConversationListPanel& panel = showPanelWithOpener();
  Gtk::Widget* first = openLabels(panel, "b1", "Nhãn 1");
  ASSERT_NE(first, nullptr);
  Gtk::ScrolledWindow* box = nullptr;
  for (Gtk::Widget* up = first; up && !box; up = up->get_parent()) box = dynamic_cast<Gtk::ScrolledWindow*>(up);
  ASSERT_NE(box, nullptr);
  EXPECT_LE(box->get_allocated_height(), 408);
  EXPECT_GE(box->get_allocated_height(), 340) << "the box still shows ten rows and more";
  auto scroll = box->get_vadjustment();
  EXPECT_GT(scroll->get_upper(), scroll->get_page_size() + 100) << "the twenty rows go on below the box";
  EXPECT_GE(first->get_allocated_width(), 220);

  Gtk::Widget* manage = menuEntry(kManage);
  ASSERT_NE(manage, nullptr);
  int x = 0, boxBottom = 0, manageTop = 0;
  ASSERT_TRUE(box->translate_coordinates(*box->get_toplevel(), 0, box->get_allocated_height(), x, boxBottom));
  ASSERT_TRUE(manage->translate_coordinates(*manage->get_toplevel(), 0, 0, x, manageTop));
  EXPECT_GT(manageTop, boxBottom) << "the entry stays below the box, out of its scrolling";
  EXPECT_EQ(manage->get_toplevel(), box->get_toplevel());

  // The menu and its submenu are windows of their own.
  qv::test::saveScreenshot(*menuEntry("Phân loại")->get_toplevel(), qv::test::screenshotPath("conversation-menu"));
  qv::test::saveScreenshot(*box->get_toplevel(), qv::test::screenshotPath("conversation-labels-submenu"));

  // The wheel brings the last rows into the box.
  Gtk::Widget* last = findByName(box, "Nhãn 20");
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(qv::test::scrollWheel(*box, 10));
  EXPECT_TRUE(waitFor([&] { return scroll->get_value() + scroll->get_page_size() >= scroll->get_upper() - 1; }));
  ASSERT_TRUE(qv::test::movePointer(*last));
  ASSERT_TRUE(waitFor([&] { return last->get_style_context()->has_class("qv-hovered"); }));
  EXPECT_TRUE(waitFor([&] {
    for (int i = 1; i < 20; ++i) {
      Gtk::Widget* other = findByName(box, "Nhãn " + std::to_string(i));
      if (!other || other->get_style_context()->has_class("qv-hovered")) return false;
    }
    return true;
  })) << "only the row under the pointer is lit";
  qv::test::waitForFrame(*last);
  qv::test::saveScreenshot(*box->get_toplevel(), qv::test::screenshotPath("conversation-labels-submenu-scrolled"));
  closeMenus();
  EXPECT_TRUE(waitFor([&] { return !anyMenuOpen(); }));
}

TEST_F(LabelSubmenuTest, ClickingAHeldLabelClosesTheMenuAndTakesItOff) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  Gtk::Widget* vip = openLabels(panel, "b2", "VIP");
  ASSERT_NE(vip, nullptr);
  ASSERT_TRUE(qv::test::click(*vip));
  EXPECT_TRUE(waitFor([&] { return !anyMenuOpen(); }));
  EXPECT_TRUE(waitFor([&] {
    ConversationTile* tile = tileOf(panel, "b2");
    return tile && decodeStringList(tile->row().labels) == std::vector<std::string>{"Mới"};
  })) << "the worker stores the list without it";
}

TEST_F(LabelSubmenuTest, TheKeysWalkTheRowsOfTheBoxAndEnterChoosesOne) {
  ConversationListPanel& panel = showPanelWithOpener();
  Gtk::Widget* first = openLabels(panel, "b1", "Nhãn 1");
  ASSERT_NE(first, nullptr);
  Gtk::Widget* last = menuEntry("Nhãn 20");
  ASSERT_NE(last, nullptr);
  Gtk::Widget* second = menuEntry("Nhãn 2");
  ASSERT_NE(second, nullptr);
  const auto marked = [](Gtk::Widget* row) { return row->get_style_context()->has_class("qv-hovered"); };
  // The menus hold the keyboard. Into the submenu, one row down and back up.
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Right));
  EXPECT_TRUE(waitFor([&] { return marked(first); }));
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Down));
  EXPECT_TRUE(marked(second) && !marked(first));
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Up));
  EXPECT_TRUE(marked(first) && !marked(second));
  // Up past the first row goes round to the manage entry, and up again comes back to the last row.
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Up));
  EXPECT_FALSE(marked(first));
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Up));
  EXPECT_TRUE(marked(last));
  Gtk::ScrolledWindow* box = nullptr;
  for (Gtk::Widget* up = last; up && !box; up = up->get_parent()) box = dynamic_cast<Gtk::ScrolledWindow*>(up);
  ASSERT_NE(box, nullptr);
  EXPECT_GT(box->get_vadjustment()->get_value(), 0) << "the box scrolls the marked row into view";
  ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Return));
  EXPECT_TRUE(waitFor([&] { return !anyMenuOpen(); }));
  EXPECT_TRUE(waitFor([&] {
    ConversationTile* tile = tileOf(panel, "b1");
    return tile && decodeStringList(tile->row().labels).size() == 19;
  }));
  ConversationTile* tile = tileOf(panel, "b1");
  ASSERT_NE(tile, nullptr);
  const std::vector<std::string> labels = decodeStringList(tile->row().labels);
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "Nhãn 20"), 0) << "the row Enter chose";
}

}  // namespace
}  // namespace qv::chat
