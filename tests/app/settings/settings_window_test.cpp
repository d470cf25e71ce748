// The settings window in real windows: the wide and compact layouts by the main window's width,
// search with and without diacritics landing on the lit row of the real security page, Enter,
// the menu's badges, Esc, the focus set aside underneath, and screenshots in both themes.
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include "app/security/security_page.h"
#include "app/settings/settings_ui_pending_pages.h"
#include "app/settings/settings_ui_window.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "tests/app/security/security_test_support.h"

namespace qv::settings {
namespace {

using qv::test::findByName;
using qv::test::findByText;

// Tests build a panel with make() and then use type() and row(), which both work on the panel that
// make() built last. Calling either of them before make() would go through a null panel_. The
// window, the account and the test clock come from the base fixture.
class SettingsWindowTest : public security::test::SecurityUiTest {
 protected:
  SettingsWindowTest() : security::test::SecurityUiTest(1000, 700) {}

  // The factory builds a real security page for privacy and a pending page for every other
  // section. It captures the fixture and reads the account and folder at the moment a page is
  // asked for, so it must not be called after the fixture is gone.
  SettingsPageFactory pages() {
    return [this](SettingsSection section) -> Gtk::Widget* {
      if (section != SettingsSection::privacy) return buildPendingSettingsPage(section);
      core::AccountPaths paths;
      paths.dataFolder = folder_ + "/accounts/" + an_.folderName();
      return Gtk::make_managed<security::SecurityPage>(state_, an_, paths, security::SecurityPageActions{});
    };
  }
  // Builds a panel for a main window of the given width and shows it. The width and the scope are
  // set before the panel is shown. The dirty views are then rebuilt and the idle work run, so that
  // callers look at a finished widget tree.
  SettingsPanel& make(int mainWidth, SettingsSection initial = SettingsSection::general) {
    panel_ = Gtk::make_managed<SettingsPanel>(initial, pages(), [this] { ++closes_; });
    panel_->setMainWindowWidth(mainWidth);
    panel_->setScope(&scope_);
    show(*panel_);
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
    return *panel_;
  }
  void type(const std::string& text) {
    panel_->searchField()->entry().set_text(text);
    qv::test::waitForIdle();
  }
  // Looks in the shown page alone, so a search result or menu entry with the same title is not
  // taken for the row. Gives null when nothing has that name or when the widget found is not a
  // settings tile.
  ui::SettingsTile* row(const std::string& title) {
    return dynamic_cast<ui::SettingsTile*>(findByName(panel_->shownPage(), title));
  }

  Scope scope_;
  // A plain pointer to a managed widget that its container owns. After window().remove() it must
  // not be used until make() has set it again.
  SettingsPanel* panel_ = nullptr;
  int closes_ = 0;
};

TEST_F(SettingsWindowTest, From720PxTheLayoutIsWideAndBelowCompact) {
  struct Case {
    int width;
    bool compact;
  };
  // The two widths sit on either side of the limit: 720 is the smallest wide layout and 719 the
  // largest compact one.
  for (const Case c : {Case{720, false}, Case{719, true}}) {
    SCOPED_TRACE(c.width);
    SettingsPanel& panel = make(c.width);
    EXPECT_EQ(panel.compact(), c.compact);
    if (c.compact) {
      EXPECT_NE(findByText(&panel, "Máy này"), nullptr);
      EXPECT_EQ(panel.compactPage(), std::nullopt);  // opened on general: the menu
      EXPECT_FALSE(panel.searchField()->entry().is_focus());
    } else {
      EXPECT_NE(findByText(&panel, "MARAVANE SOFTWARE · Quorvel"), nullptr);
      EXPECT_NE(findByText(&panel, "Máy tính này"), nullptr);
      EXPECT_TRUE(panel.searchField()->entry().is_focus()) << "the window's keys go to the search field";
    }
    // Takes this round's panel out of the window, so the next make() starts with an empty one.
    window().remove();
  }
  // With a wide main window the expected size is 48 px less on each axis, up to a maximum: 720x600
  // gives 672x552, while 1600x1000 would give 1552x952 and is held to 1040x760. Below 720 px the
  // settings take the whole main window, as with 719x500.
  EXPECT_EQ(SettingsWindow::sizeFor(720, 600), (std::pair<int, int>{672, 552}));
  EXPECT_EQ(SettingsWindow::sizeFor(1600, 1000), (std::pair<int, int>{1040, 760}));
  EXPECT_EQ(SettingsWindow::sizeFor(719, 500), (std::pair<int, int>{719, 500}));
}

TEST_F(SettingsWindowTest, OpenedOnPrivacyWhileCompactItShowsTheSecurityPageWithBack) {
  SettingsPanel& panel = make(600, SettingsSection::privacy);
  EXPECT_EQ(panel.compactPage(), SettingsSection::privacy);
  ASSERT_NE(dynamic_cast<security::SecurityPage*>(panel.shownPage()), nullptr);
  EXPECT_TRUE(panel.shownPage()->get_mapped());
  Gtk::Widget* back = findByName(&panel, "Quay lại");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(qv::test::click(*back));
  qv::test::waitForIdle();
  // Back clears the compact page, which brings the menu up, but the chosen section stays privacy.
  // The two values are separate: no compact page does not mean that no section is chosen.
  EXPECT_EQ(panel.compactPage(), std::nullopt);
  EXPECT_EQ(panel.section(), SettingsSection::privacy);
  EXPECT_NE(findByText(&panel, "Tuỳ chọn"), nullptr);
}

TEST_F(SettingsWindowTest, SearchWithOrWithoutDiacriticsLandsOnTheLitRow) {
  // The PIN has to be stored before the page is built, because the row for locking now is expected
  // once a PIN exists. Without one the page shows the row "Chưa đặt mã PIN" instead, as the next
  // test does.
  security::test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
  for (const char* query : {"khoá ngay", "khoa ngay"}) {
    SCOPED_TRACE(query);
    SettingsPanel& panel = make(1000);
    type(query);
    EXPECT_TRUE(panel.searching());
    EXPECT_NE(findByText(&panel, "1 tuỳ chọn · Enter để mở kết quả đầu tiên"), nullptr);
    EXPECT_EQ(findByName(&panel, "Chung"), nullptr);  // sections without results leave the menu
    Gtk::Widget* result = findByName(&panel, "Khoá ngay");
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(qv::test::click(*result));
    qv::test::waitForIdle();
    // Lets work that is due at once on the test clock run before the lit row is read. Time on this
    // clock moves when the test advances it, so the highlight cannot run out during a slow run.
    clock_.advance(0);
    // Opening a result ends the search in both places, the panel's query and the text in the
    // field. Checking one of them would miss a field that still shows the old words.
    EXPECT_EQ(panel.query(), "");
    EXPECT_EQ(panel.searchField()->entry().get_text(), "");
    EXPECT_EQ(panel.section(), SettingsSection::privacy);
    ASSERT_NE(row("Khoá ngay"), nullptr);
    EXPECT_TRUE(row("Khoá ngay")->highlighted());
    // The neighbouring row, whose title counts the four digits of 2580, must stay unlit: the
    // highlight belongs to the chosen row and not to the page.
    EXPECT_FALSE(row("Đang bật — 4 số")->highlighted());
    // The highlight is temporary and has to be over by 1600 on the test clock.
    clock_.advance(1600);
    EXPECT_FALSE(row("Khoá ngay")->highlighted());
    window().remove();
  }
}

TEST_F(SettingsWindowTest, EnterOpensTheFirstResultAndEveryNavigationBuildsThePageAfresh) {
  SettingsPanel& panel = make(1000);
  panel.searchField()->entry().activate();  // no result: nothing happens
  EXPECT_EQ(panel.section(), SettingsSection::general);
  type("pin");
  ASSERT_TRUE(qv::test::pressKey(panel.searchField()->entry(), GDK_KEY_Return));
  qv::test::waitForIdle();
  clock_.advance(0);
  EXPECT_EQ(panel.section(), SettingsSection::privacy);
  EXPECT_EQ(panel.query(), "");
  Gtk::Widget* first = panel.shownPage();
  auto* pinRow = row("Chưa đặt mã PIN");  // revealed by its anchor "pin"
  ASSERT_NE(pinRow, nullptr);
  EXPECT_TRUE(pinRow->highlighted());
  // The guard tells whether the first page was destroyed. Comparing page pointers would prove
  // less, since a new page may be given the address of the freed one.
  WidgetGuard firstAlive(*first);
  Gtk::Widget* item = findByName(&panel, "Quyền riêng tư & bảo mật");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(qv::test::click(*item));
  qv::test::waitForIdle();
  EXPECT_FALSE(firstAlive.alive());
  EXPECT_NE(panel.shownPage(), nullptr);
  clock_.advance(0);
  // The page opened from the menu is a new one and does not inherit the highlight that the search
  // asked for.
  EXPECT_FALSE(row("Chưa đặt mã PIN")->highlighted());
}

TEST_F(SettingsWindowTest, AQueryWithNoWordMatchesNothingAndBlanksAreNoSearch) {
  SettingsPanel& panel = make(1000);
  type("   ");
  EXPECT_FALSE(panel.searching());
  EXPECT_NE(findByName(&panel, "Chung"), nullptr);
  // This query is not blank, yet it holds no word to look for. It therefore counts as a search and
  // finds nothing, whereas the spaces above leave the menu as it was.
  type("\xcc\x81");
  EXPECT_TRUE(panel.searching());
  EXPECT_NE(findByText(&panel, "Không có tuỳ chọn nào khớp."), nullptr);
  EXPECT_NE(findByText(&panel, "Không tìm thấy tuỳ chọn nào. Thử từ khác, ví dụ: “pin”, “hình nền”, “thông báo”."),
            nullptr);
}

TEST_F(SettingsWindowTest, EscapeClosesTheWindow) {
  for (int width : {1000, 600}) {
    SCOPED_TRACE(width);
    // The settings window takes its layout from the main window's width, so the resize must have
    // settled before the settings window is created.
    window().resize(width, 700);
    qv::test::waitForIdle();
    // The test does not delete this window. Esc has to close and free it, which the guard below
    // checks, so the pointer must not be used after the key press.
    auto* settings = new SettingsWindow(&window(), SettingsSection::general, nullptr, pages());
    settings->show_all();
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
    EXPECT_EQ(settings->panel().compact(), width < 720);
    WidgetGuard open(*settings);
    ASSERT_TRUE(qv::test::pressKey(*settings, GDK_KEY_Escape));
    EXPECT_TRUE(qv::test::waitUntil([&] { return !open.alive(); }));
  }
}

// The field that had the focus (the composer) shows no focus ring under the settings window and
// has the focus again once it closes.
TEST_F(SettingsWindowTest, TheFocusedFieldUnderneathIsSetAsideWhileSettingsIsOpen) {
  auto* composer = Gtk::make_managed<Gtk::Entry>();
  show(*composer);
  composer->grab_focus();
  ASSERT_EQ(window().get_focus(), composer);
  auto* settings = new SettingsWindow(&window(), SettingsSection::general, nullptr, pages());
  settings->show_all();
  View::rebuildDirtyViews();
  // The focus is looked at once the settings window is on screen, because that is when the field
  // underneath must have lost it.
  ASSERT_TRUE(qv::test::waitUntil([&] { return settings->get_mapped(); }));
  EXPECT_EQ(window().get_focus(), nullptr);
  WidgetGuard open(*settings);
  ASSERT_TRUE(qv::test::pressKey(*settings, GDK_KEY_Escape));
  ASSERT_TRUE(qv::test::waitUntil([&] { return !open.alive(); }));
  // The same entry gets the focus back, not just some widget of the main window. This is read
  // after the settings window is gone, as the focus returns with its closing.
  EXPECT_EQ(window().get_focus(), composer);
}

TEST_F(SettingsWindowTest, Screenshots) {
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    const std::string suffix = theme == ui::Brightness::light ? "-light" : "-dark";
    for (int width : {1000, 600}) {
      const std::string layout = width < 720 ? "compact" : "wide";
      make(width, SettingsSection::privacy);
      settle();
      EXPECT_FALSE(screenshot("settings-" + layout + "-privacy" + suffix).empty());
      // The compact layout was opened straight on the privacy page, so Back is pressed first to
      // reach the menu for its own picture.
      if (width < 720) {
        qv::test::click(*findByName(panel_, "Quay lại"));
        settle();
        EXPECT_FALSE(screenshot("settings-compact-menu" + suffix).empty());
      }
      type("chung");
      settle();
      if (width >= 720) {
        // The section with a result count beside it keeps its whole name.
        auto* name = dynamic_cast<Gtk::Label*>(findByText(panel_, "Quyền riêng tư & bảo mật"));
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->get_layout()->is_ellipsized());
      }
      EXPECT_FALSE(screenshot("settings-" + layout + "-results" + suffix).empty());
      window().remove();
    }
  }
  // The theme was installed for the whole application and the loop ends on dark, so light is put
  // back for the tests that run later in the same process.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::settings
