// The filter sheet over a real account: its sections from the stored catalogues and
// conversations, the list that follows each tap, the count in its footer and the summary line.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/popover.h>

#include <map>

#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_filter_sheet.h"
#include "app/chat/sync/chat_sync_catalogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "tests/app/chat/conversations/conversations_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using qv::test::findByText;

class FilterSheetTest : public test::PanelWindowTest {
 protected:
  void storeRows() {
    sql("INSERT INTO conversations (id, type, title, last_msg_at, channel_id, channel_type, labels) VALUES "
        "('d1', 0, 'Lan Anh', 50, NULL, NULL, NULL), "
        "('b1', 2, 'Khách Minh', 40, 'oa1', 'zalo_oa', '[\"VIP\"]'), "
        "('b2', 2, 'Khách Hoa', 30, 'oa2', 'zalo_oa', '[\"vip\", \"Đơn hàng\"]'), "
        "('b3', 2, 'Khách Tùng', 20, 'fb1', 'facebook', NULL), "
        "('g1', 1, 'Nhóm bán hàng', 10, NULL, NULL, NULL)");
  }
  // Written after the worker's own first refresh, which stores the server's (empty) catalogues.
  void storeCatalogues() {
    ASSERT_TRUE(waitFor([&] { return settingValue(kChannelsCatalogKey).has_value(); }));
    sql("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES (?, ?), (?, ?)",
        {std::string(kChannelsCatalogKey),
         std::string(R"([{"id": "oa1", "name": "Shop Hà Nội", "type": "zalo_oa"},
                         {"id": "oa2", "name": "Shop Sài Gòn", "type": "zalo_oa"},
                         {"id": "fb1", "name": "Fanpage", "type": "facebook"}])"),
         std::string(kTagsCatalogKey), std::string(R"([{"name": "VIP", "color": "#EF4444"}])")});
  }
  ConversationFilterMenu& openSheet(ConversationListPanel& panel) {
    ConversationFilterButton* filter = test::filterButtonOf(panel);
    EXPECT_NE(filter, nullptr);
    if (!filter) throw std::runtime_error("no filter button");
    filter->toggle();
    EXPECT_TRUE(waitFor([&] { return filter->menu() != nullptr && filter->open(); }));
    return *filter->menu();
  }
  bool shows(ConversationListPanel& panel, const std::vector<std::string>& ids) {
    const bool shown = waitFor([&] { return shownIds(panel) == ids; });
    if (!shown) ADD_FAILURE() << "shown: " << ::testing::PrintToString(shownIds(panel));
    return shown;
  }
  // The chip or row a name belongs to.
  static Gtk::Widget* regionOf(Gtk::Widget* widget) {
    while (widget && !dynamic_cast<ui::HoverRegion*>(widget)) widget = widget->get_parent();
    return widget;
  }
  // Pressed through their accessible action or the button's own click, as a screen reader does:
  // a row may lie below the sheet's scrolled fold.
  bool tap(Gtk::Widget* root, const std::string& name) {
    Gtk::Widget* target = nullptr;
    EXPECT_TRUE(waitFor([&] { return (target = findByName(root, name)) != nullptr && target->get_mapped(); })) << name;
    if (!target) return false;
    if (Gtk::Widget* region = regionOf(target)) return runActivation(*region);
    for (Gtk::Widget* up = target; up; up = up->get_parent()) {
      if (auto* button = dynamic_cast<Gtk::Button*>(up)) {
        button->clicked();
        return true;
      }
    }
    return false;
  }
};

TEST_F(FilterSheetTest, WithoutCataloguesTheSheetShowsTheBuiltInListsAndTheInternalChannel) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ConversationFilterMenu& sheet = openSheet(panel);
  for (const char* kind : {"Cá nhân", "Nhóm cộng đồng", "Nhóm công việc nội bộ", "Nhân viên", "Ghim", "Nhóm"}) {
    EXPECT_TRUE(waitFor([&] { return findByName(&sheet, kind) != nullptr; })) << kind;
  }
  EXPECT_TRUE(waitFor([&] { return findByName(&sheet, "Kênh nội bộ") != nullptr; }));
  EXPECT_NE(findByText(&sheet, "KÊNH · NỘI BỘ  "), nullptr);
  // The internal channel counts the two conversations that are not business ones.
  EXPECT_TRUE(waitFor([&] {
    Gtk::Widget* internal = regionOf(findByName(&sheet, "Kênh nội bộ"));
    return internal && findByText(internal, "2") != nullptr;
  })) << ::testing::PrintToString(fixture().scope->read(channelCountsProvider));
  // Labels in use are listed even without a tag catalogue, once regardless of case.
  EXPECT_TRUE(waitFor([&] { return findByName(&sheet, "Đơn hàng") != nullptr; }));
  EXPECT_EQ(qv::test::findAllByText(&sheet, "VIP").size() + qv::test::findAllByText(&sheet, "vip").size(), 1u);
  EXPECT_NE(findByText(&sheet, "Đang xem tất cả"), nullptr);
}

TEST_F(FilterSheetTest, TwoChannelsAndALabelCountThreeConditionsUntilTheyAreCleared) {
  open();
  storeRows();
  storeCatalogues();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"d1", "b1", "b2", "b3", "g1"}));
  ConversationFilterMenu& sheet = openSheet(panel);
  ASSERT_TRUE(tap(&sheet, "Shop Hà Nội"));
  EXPECT_TRUE(shows(panel, {"b1"})) << "the list follows each tap while the sheet stays open";
  ASSERT_TRUE(tap(&sheet, "Fanpage"));
  EXPECT_TRUE(shows(panel, {"b1", "b3"}));
  ASSERT_TRUE(tap(&sheet, "VIP"));
  EXPECT_TRUE(shows(panel, {"b1"}));
  EXPECT_TRUE(waitFor([&] { return findByText(&sheet, "Đã chọn 3 điều kiện") != nullptr; }));
  EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Shop Hà Nội · Fanpage · #VIP") != nullptr; }));
  EXPECT_EQ(fixture().scope->read(activeFilterCountProvider), 3);

  ASSERT_TRUE(tap(&sheet, "Xoá lọc"));
  EXPECT_TRUE(waitFor([&] { return findByText(&sheet, "Đang xem tất cả") != nullptr; }));
  EXPECT_TRUE(shows(panel, {"d1", "b1", "b2", "b3", "g1"}));
  EXPECT_EQ(findByName(&panel, "Shop Hà Nội · Fanpage · #VIP"), nullptr) << "the summary goes with the last condition";
}

TEST_F(FilterSheetTest, AGroupButtonChoosesAndClearsTheListedChannelsOfItsKind) {
  open();
  storeRows();
  storeCatalogues();
  ConversationListPanel& panel = showPanel();
  ConversationFilterMenu& sheet = openSheet(panel);
  ASSERT_TRUE(tap(&sheet, "Shop Sài Gòn"));
  ASSERT_TRUE(tap(&sheet, "Chọn cả nhóm"));
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(channelFilterProvider) == FilterSet{"oa1", "oa2"}; }));
  ASSERT_TRUE(tap(&sheet, "Bỏ nhóm"));
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(channelFilterProvider).empty(); }));
}

TEST_F(FilterSheetTest, AQueryHidesTheTypeSectionsAndFindsFoldedNames) {
  open();
  storeRows();
  storeCatalogues();
  ConversationListPanel& panel = showPanel();
  ConversationFilterMenu& sheet = openSheet(panel);
  Gtk::Widget* search = nullptr;
  ASSERT_TRUE(waitFor([&] { return (search = findByName(&sheet, "Tìm kênh, nhãn…")) != nullptr; }));
  ASSERT_TRUE(qv::test::typeText(*search, "sai gon"));
  EXPECT_TRUE(waitFor([&] { return findByName(&sheet, "Shop Sài Gòn") != nullptr && findByName(&sheet, "Shop Hà Nội") == nullptr; }));
  EXPECT_EQ(findByName(&sheet, "Nhóm cộng đồng"), nullptr);
  static_cast<Gtk::Entry*>(search)->set_text("zzz");
  EXPECT_TRUE(waitFor([&] { return findByText(&sheet, "Không tìm thấy kênh / nhãn") != nullptr; }));
}

// A key in the search builds a new body and a closing drops the sheet: what they replace is freed,
// so no closed sheet keeps watching the filters.
TEST_F(FilterSheetTest, TheBodiesAQueryReplacesAndAClosedSheetAreFreed) {
  open();
  storeRows();
  storeCatalogues();
  ConversationListPanel& panel = showPanel();
  ConversationFilterButton* filter = test::filterButtonOf(panel);
  ASSERT_NE(filter, nullptr);
  ConversationFilterMenu& sheet = openSheet(panel);
  qv::test::FinalizeProbe sheetProbe(sheet);
  Gtk::Widget* search = nullptr;
  ASSERT_TRUE(waitFor([&] { return (search = findByName(&sheet, "Tìm kênh, nhãn…")) != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return findByName(&sheet, "Shop Sài Gòn") != nullptr; }));
  Gtk::Widget* body = findByName(&sheet, "Shop Sài Gòn")->get_ancestor(GTK_TYPE_VIEWPORT);
  ASSERT_NE(body, nullptr);
  qv::test::FinalizeProbe bodyProbe(*body);
  ASSERT_TRUE(qv::test::typeText(*search, "sai"));
  EXPECT_TRUE(waitFor([&] { return findByName(&sheet, "Shop Hà Nội") == nullptr; }));
  EXPECT_TRUE(waitFor([&] { return bodyProbe.finalized(); })) << "the body the query replaced is still alive";

  ASSERT_TRUE(qv::test::pressKey(*search, GDK_KEY_Escape));
  EXPECT_TRUE(waitFor([&] { return !filter->open() && filter->menu() == nullptr; }));
  EXPECT_TRUE(waitFor([&] { return sheetProbe.finalized(); })) << "the closed sheet is still alive";
}

// Where a widget lies in its window, in the window's coordinates.
Gdk::Rectangle placeInWindow(Gtk::Widget& widget, Gtk::Widget& window) {
  int x = 0, y = 0;
  widget.translate_coordinates(window, 0, 0, x, y);
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

TEST_F(FilterSheetTest, WithAPersonalZaloChannelAThreadTypeChipChoosesItsType) {
  open();
  storeRows();
  ASSERT_TRUE(waitFor([&] { return settingValue(kChannelsCatalogKey).has_value(); }));
  sql("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES (?, ?)",
      {std::string(kChannelsCatalogKey), std::string(R"([{"id": "z1", "name": "Zalo của Hoa", "type": "person_zalo"}])")});
  ConversationListPanel& panel = showPanel();
  ConversationFilterMenu& sheet = openSheet(panel);
  EXPECT_TRUE(waitFor([&] { return findByText(&sheet, "LOẠI (ZALO CÁ NHÂN)") != nullptr; }));
  EXPECT_TRUE(waitFor([&] { return findByName(&sheet, "Nhóm") != nullptr; }));
  ASSERT_TRUE(tap(&sheet, "Nhóm"));
  EXPECT_TRUE(waitFor([&] { return fixture().scope->read(threadTypeFilterProvider) == FilterSet{"group"}; }));
}

// The chips of a section flow: as many on a line as their own widths let in, not one a line
// because one of them is wide.
TEST_F(FilterSheetTest, TheKindChipsShareLinesInTheSheetsWidth) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ConversationFilterMenu& sheet = openSheet(panel);
  ASSERT_TRUE(waitFor([&] { return findByName(&sheet, "Ghim") != nullptr && findByName(&sheet, "Ghim")->get_mapped(); }));
  settle();
  std::map<int, std::vector<std::string>> lines;
  for (const char* kind : {"Cá nhân", "Nhóm cộng đồng", "Nhóm công việc nội bộ", "Nhân viên", "Ghim"}) {
    Gtk::Widget* chip = regionOf(findByName(&sheet, kind));
    ASSERT_NE(chip, nullptr) << kind;
    const Gdk::Rectangle at = placeInWindow(*chip, window());
    lines[at.get_y()].push_back(kind);
    EXPECT_LE(at.get_x() + at.get_width(), placeInWindow(sheet, window()).get_x() + sheet.get_allocated_width()) << kind;
  }
  EXPECT_LE(lines.size(), 3u) << "five chips on " << lines.size() << " lines";
  EXPECT_GE(lines.begin()->second.size(), 2u) << ::testing::PrintToString(lines.begin()->second);
}

TEST_F(FilterSheetTest, InAWindowThreeHundredSixtyWideTheWholeSheetLiesInsideIt) {
  open();
  storeRows();
  storeCatalogues();
  ConversationListPanel& panel = showPanel();
  ASSERT_EQ(window().get_allocated_width(), 360);
  ConversationFilterMenu& sheet = openSheet(panel);
  auto* popover = dynamic_cast<Gtk::Popover*>(sheet.get_parent());
  ASSERT_NE(popover, nullptr);
  // Shown in full: its fade in has run.
  ASSERT_TRUE(waitFor([&] { return popover->get_mapped() && popover->get_opacity() >= 1.0; }));
  settle();
  // The popover with its frame and shadow, and the sheet inside it.
  for (const auto& [name, r] : {std::pair{"popover", placeInWindow(*popover, window())},
                                std::pair{"sheet", placeInWindow(sheet, window())}}) {
    EXPECT_GE(r.get_x(), 0) << name;
    EXPECT_GE(r.get_y(), 0) << name;
    EXPECT_LE(r.get_x() + r.get_width(), window().get_allocated_width()) << name;
    EXPECT_LE(r.get_y() + r.get_height(), window().get_allocated_height()) << name;
  }
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-filter-sheet-360"));
}

}  // namespace
}  // namespace qv::chat
