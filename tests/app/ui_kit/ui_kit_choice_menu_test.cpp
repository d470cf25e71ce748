// The chooser's menu popped under a real button: each entry's name over its second line, the
// pill, the current entry's check, the bounded width with long texts cut, and a real click on an
// entry reporting its key once the menu has closed.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_choice_menu.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Where label stands inside item.
Gdk::Point placeIn(Gtk::Widget& label, Gtk::Widget& item) {
  // Zero is what comes back when GTK can't translate, since translate_coordinates then writes
  // nothing. Both widgets have to be realized inside one window for the point to mean anything.
  int x = 0, y = 0;
  label.translate_coordinates(item, 0, 0, x, y);
  return {x, y};
}

// Null both when no widget shows the text and when the match isn't a Gtk::Label, so callers check
// the result before reading a layout or position from it.
Gtk::Label* labelShowing(Gtk::Widget& item, const std::string& text) {
  return dynamic_cast<Gtk::Label*>(test::findByText(&item, text));
}

// Keeps one button at the top left of a 700 by 500 window and pops a menu from it per test. What
// the menu reports lands in chosen_, and lastName_ lets TearDown find a menu that is still open.
class ChoiceMenuTest : public test::UiTest {
 protected:
  ChoiceMenuTest() : test::UiTest(700, 500) {
    // Fonts and theme are in place before the button is made, because the heights, widths and cut
    // texts measured below depend on both.
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
  void SetUp() override {
    test::UiTest::SetUp();
    button_ = Gtk::make_managed<Gtk::Button>("Mô hình AI");
    // Start alignment keeps the button at its natural size in the corner instead of letting it
    // fill the window.
    button_->set_halign(Gtk::ALIGN_START);
    button_->set_valign(Gtk::ALIGN_START);
    show(*button_);
  }
  void TearDown() override {
    // A menu left open would keep the pointer and keys from the next test's window.
    if (Gtk::Widget* item = lastName_.empty() ? nullptr : test::findMenuItem(lastName_)) {
      // The search is skipped if pop() never ran and finds nothing if the menu has already closed.
      // Otherwise the item's parent is the menu itself, and the idle wait lets it go before the
      // base class tears the window down.
      if (auto* menu = dynamic_cast<Gtk::Menu*>(item->get_parent())) menu->popdown();
      test::waitForIdle();
    }
    test::UiTest::TearDown();
  }
  // Entries must not be empty, as the last name serves as the sign that the menu is up. A failed
  // ASSERT in here leaves this helper but not the calling test, so the tests check their item
  // again.
  void pop(const std::vector<ChoiceMenuEntry>& entries) {
    lastName_ = entries.back().name;
    popChoiceMenu(*button_, entries, {aiColour::writer}, [this](const std::string& key) { chosen_ = key; });
    ASSERT_TRUE(test::waitUntil([&] { return test::findMenuItem(entries.back().name) != nullptr; }));
    test::waitForIdle();
  }

  Gtk::Button* button_ = nullptr;
  // Optional because the empty key is a real answer, the one of the system default entry. No value
  // means that nothing was reported.
  std::optional<std::string> chosen_;
  std::string lastName_;
};

TEST_F(ChoiceMenuTest, EachEntryShowsItsNameOverItsDetailWithItsPillAndTheCurrentCheck) {
  const std::string longName = "Trợ lý viết bài chuẩn SEO cho toàn bộ các trang vệ tinh của công ty";
  // The three rows cover an empty key with no detail that is current, a row with a pill, and a row
  // whose name and detail are both too long for the menu.
  const std::vector<ChoiceMenuEntry> entries = {
      {"", "Mặc định của hệ thống", "", "", true},
      {"7", "Trợ lý công trường", "gpt-4o-mini", "Mặc định", false},
      {"9", longName, "claude-sonnet-4-20250514 · không tra được dữ liệu · máy chủ riêng", "", false},
  };
  pop(entries);
  const std::string check = iconText(glyph::check);
  for (const ChoiceMenuEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    Gtk::Widget* item = test::findMenuItem(entry.name);
    ASSERT_NE(item, nullptr);
    EXPECT_GE(item->get_allocated_height(), 40);
    // A menu item's toplevel is the menu's own popup window, not the test window. The upper limit
    // is 360 px plus one pixel of edge on either side.
    const int menuWidth = item->get_toplevel()->get_allocated_width();
    EXPECT_GE(menuWidth, 280);
    EXPECT_LE(menuWidth, 362) << "a long name never widens the menu past its bound (and its 1 px edges)";
    Gtk::Label* name = labelShowing(*item, entry.name);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->get_mapped());
    Gtk::Label* detail = entry.detail.empty() ? nullptr : labelShowing(*item, entry.detail);
    if (!entry.detail.empty()) {
      ASSERT_NE(detail, nullptr) << "the detail is a text of its own";
      EXPECT_TRUE(detail->get_mapped());
      EXPECT_EQ(placeIn(*detail, *item).get_x(), placeIn(*name, *item).get_x());
      EXPECT_GE(placeIn(*detail, *item).get_y(), placeIn(*name, *item).get_y() + name->get_allocated_height())
          << "the detail stands under the name";
    }
    // The first entry's name begins with these same words but has no badge, so this check relies
    // on findByText matching a whole text and not a part of it.
    Gtk::Widget* pill = test::findByText(item, "Mặc định");
    EXPECT_EQ(pill != nullptr && pill->get_mapped(), !entry.badge.empty());
    if (pill) {
      EXPECT_LT(placeIn(*pill, *item).get_y(), placeIn(*name, *item).get_y() + name->get_allocated_height())
          << "the pill follows the name on its line";
    }
    // The check mark is present in each row and hidden by opacity alone. A transparent widget
    // still takes its room in GTK, so rows with and without the mark line up.
    Gtk::Widget* mark = test::findByText(item, check);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->get_opacity() > 0, entry.current) << "only the current entry is checked";
    // Cut texts: the long name and its detail end in an ellipsis inside the row.
    const bool cut = entry.key == "9";
    EXPECT_EQ(name->get_layout()->is_ellipsized(), cut);
    if (detail) {
      EXPECT_EQ(detail->get_layout()->is_ellipsized(), cut);
    }
  }
  EXPECT_TRUE(test::saveScreenshot(*test::findMenuItem(entries.back().name)->get_toplevel(),
                                   test::screenshotPath("choice-menu-light")));
}

TEST_F(ChoiceMenuTest, ClickingAnEntryReportsItsKeyAfterTheMenuClosed) {
  pop({{"", "Mặc định của hệ thống", "", "", true}, {"9", "Claude máy chủ", "claude-sonnet-4", "", false}});
  Gtk::Widget* item = test::findMenuItem("Claude máy chủ");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(test::click(*item));
  // The report comes after the click has returned, so the test waits for a value before comparing
  // the key and looking for the closed menu.
  ASSERT_TRUE(test::waitUntil([&] { return chosen_.has_value(); }));
  EXPECT_EQ(chosen_, "9");
  EXPECT_EQ(test::findMenuItem("Claude máy chủ"), nullptr) << "the menu closed";
}

TEST_F(ChoiceMenuTest, TheMenuClosesWithItsButtonAndReportsNothingThen) {
  pop({{"1", "Một", "", "", false}, {"2", "Hai", "", "", false}});
  Gtk::Widget* item = test::findMenuItem("Hai");
  ASSERT_NE(item, nullptr);
  // The entry is chosen, and its button goes before the report's turn comes.
  static_cast<Gtk::MenuItem*>(item)->activate();
  // Destroying the GTK object also ends the managed C++ wrapper, hence the pointer is cleared at
  // once. The idle wait after it gives a pending report its chance to run, which is what makes the
  // empty chosen_ meaningful.
  gtk_widget_destroy(GTK_WIDGET(button_->gobj()));
  button_ = nullptr;
  test::waitForIdle();
  EXPECT_FALSE(chosen_.has_value());
  EXPECT_EQ(test::findMenuItem("Hai"), nullptr) << "the menu left with its button";
}

}  // namespace
}  // namespace qv::ui
