// The appearance page in a real window over the real root (signed out, its own state file): a
// theme or language chosen applies at once and lands in "app_state.json", keep-on-top flips and
// is stored, the wallpaper row opens the picker, and a reveal reaches a shortcut row.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <quorvel/engine.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/chat/conversations/conversations_wallpaper_picker.h"
#include "app/core/core_app_state.h"
#include "app/core/core_language.h"
#include "app/core/core_root_scope.h"
#include "app/root/root_app.h"
#include "app/settings/settings_index.h"
#include "app/settings/settings_ui_appearance_page.h"
#include "app/settings/settings_ui_pending_pages.h"
#include "app/settings/settings_ui_window.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/shell/shell_window_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::settings {
namespace {

using core::ThemeMode;

// The limit waitFor hands to waitUntil for each condition, 30 seconds, so a change that never
// comes ends in a failed check and not a hung run.
constexpr int kGuardMs = 30'000;

// Gives the file's whole text, or an empty string when the file can't be opened: the stream then
// has nothing to copy and no exception is raised.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds state, root and page in SetUp and takes them down in the opposite order. The tests drive
// the page through widget names and titles, then check three places: the live value, the widgets
// and the stored file.
class AppearancePageTest : public shell::test::ThemedWindowTest {
 protected:
  // scoped_ is built from clock_, so clock_ has to stay declared before it; members are
  // constructed in declaration order, whatever this list says.
  AppearancePageTest() : ThemedWindowTest(980, 1000), scoped_(clock_) {}

  void SetUp() override {
    ThemedWindowTest::SetUp();
    // The window manager's calls go through the engine's messenger; nothing answers them.
    messenger_ = qv_messenger_new();
    // Has to come before the state, root and page exist, so that whatever they ask of a channel
    // finds this messenger.
    setChannelMessenger(messenger_);
    core::SecureEntryNames names;
    // A fresh id per test keeps the secure entries of one run apart from those of another run or
    // of a real account. The names copy the text, so it can be freed when SetUp ends.
    g_autofree gchar* uuid = g_uuid_string_random();
    names.accounts = std::string("test.") + uuid + ".accounts";
    names.session = std::string("test.") + uuid + ".session";
    // The state arrives through a callback, so SetUp waits for it before using it. A fatal failure
    // here ends SetUp, and the test body is then skipped while TearDown still runs.
    core::AppState::load(folder().string(), [this](std::shared_ptr<core::AppState> s) { state_ = s; }, names);
    ASSERT_TRUE(waitFor([&] { return state_ != nullptr; }));
    bool loaded = false;
    state_->loadAccounts([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    // The root (login screen) in a window of its own; the page reads the root's container.
    root::RootOptions options;
    options.assetsDir = QV_TEST_ASSETS_DIR;
    options.host.folders = session::OpenOptions{folder(), dir_.path() / "cache"};
    // A managed widget belongs to the container it is added to, so root_ is only a borrowed
    // pointer once rootWindow_ holds it.
    root_ = Gtk::make_managed<root::RootApp>(state_, std::move(options));
    rootWindow_.add(*root_);
    page_ = Gtk::make_managed<AppearancePage>();
    // The scope comes from the root and must be set before showPage puts the page in a window,
    // since building its rows reads from that scope.
    page_->setScope(root_->frameScope());
  }

  // The page goes before the root whose scope it was given, and idle work is run after each
  // removal so that nothing queued by one is left when the next goes.
  void TearDown() override {
    if (window().get_child()) window().remove();
    test::waitForIdle();
    rootWindow_.remove();
    test::waitForIdle();
    // Language and keep-on-top are held for the whole process, not by this fixture, so a test that
    // changed them would otherwise alter the starting point of the next.
    core::applyAppLanguage("vi");
    core::rootScope().set(core::keepOnTopProvider, false);
    shell::test::ThemedWindowTest::TearDown();
    // The channel forgets the messenger first; releasing it earlier would leave the channel with a
    // pointer to a freed object.
    setChannelMessenger(nullptr);
    g_object_unref(messenger_);
  }

  std::filesystem::path folder() const { return dir_.path() / "support"; }
  // Reads the file anew on each call, so a predicate built on it sees a write that lands between
  // two polls.
  Json storedFile() const { return Json::parse(readFile(folder() / "app_state.json"), nullptr, false); }
  bool waitFor(const std::function<bool()>& predicate) {
    return test::waitUntil(
        [&] {
          // Rebuilding before the predicate matters: a changed value only marks views dirty, and a
          // lookup by name would otherwise search the old widgets.
          View::rebuildDirtyViews();
          return predicate();
        },
        kGuardMs);
  }
  void settle() {
    View::rebuildDirtyViews();
    test::waitForIdle();
  }
  void showPage(Gtk::Widget& content) {
    show(content);
    settle();
  }
  // Searches under page_ only. A missing name is reported with its text and gives false, so
  // callers wrap the call in ASSERT_TRUE to stop there.
  bool clickNamed(const std::string& name) {
    Gtk::Widget* target = test::findByName(page_, name);
    EXPECT_NE(target, nullptr) << name;
    if (!target) return false;
    // The result is taken before settling, because the click may rebuild the page and destroy
    // target; target must not be touched after that.
    const bool clicked = test::click(*target);
    settle();
    return clicked;
  }
  // The first widget of type W inside the row titled rowTitle.
  template <class W>
  W* inRow(const std::string& rowTitle) {
    // Searches depth first, starting with the row itself. It is a std::function because a lambda
    // can't call itself by name. With no such row the result is null.
    std::function<W*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> W* {
      if (auto* found = dynamic_cast<W*>(&w)) return found;
      if (auto* box = dynamic_cast<Gtk::Container*>(&w)) {
        for (Gtk::Widget* child : box->get_children()) {
          if (W* found = find(*child)) return found;
        }
      }
      return nullptr;
    };
    Gtk::Widget* row = test::findByName(page_, rowTitle);
    return row ? find(*row) : nullptr;
  }
  ui::SegmentedChoiceBox* choiceIn(const std::string& rowTitle) { return inRow<ui::SegmentedChoiceBox>(rowTitle); }
  bool clickSwitch() {
    // Finds the row by its Vietnamese title, so this helper works only while the language is "vi".
    auto* toggle = inRow<ui::CompactSwitch>("Luôn hiện trên cùng");
    EXPECT_NE(toggle, nullptr);
    if (!toggle) return false;
    const bool clicked = test::click(*toggle);
    settle();
    return clicked;
  }

  ManualClock clock_{1'700'000'000'000};
  ScopedClock scoped_;
  // Declared before state_ and rootWindow_, so the folder is destroyed after the objects that were
  // given paths inside it.
  qv::test::TempFolder dir_{"qv-appearance"};
  QvMessenger* messenger_ = nullptr;
  std::shared_ptr<core::AppState> state_;
  Gtk::Window rootWindow_;
  root::RootApp* root_ = nullptr;
  AppearancePage* page_ = nullptr;
};

TEST_F(AppearancePageTest, AThemeChosenAppliesAtOnceAndIsStored) {
  showPage(*page_);
  ASSERT_NE(choiceIn("Chế độ hiển thị"), nullptr);
  // Sets the start value directly, so that the later click on dark is a real change whatever the
  // default is. The segments run light 0, dark 1, system 2.
  root_->host().themeMode()->set(ThemeMode::light);
  settle();
  EXPECT_EQ(choiceIn("Chế độ hiển thị")->selectedIndex(), 0);
  clock_.advance(150);  // the segment's fill has moved
  settle();
  screenshot("settings-page-appearance-light");

  ASSERT_TRUE(clickNamed("Tối"));
  EXPECT_EQ(root_->host().themeMode()->value(), ThemeMode::dark);
  EXPECT_EQ(ui::installedBrightness(), ui::Brightness::dark);
  EXPECT_EQ(choiceIn("Chế độ hiển thị")->selectedIndex(), 1);
  // The live value is checked at once but the file is waited for, since the write finishes later.
  // A missing key reads as "" and keeps the wait going.
  EXPECT_TRUE(waitFor([&] { return storedFile().value("theme_mode", "") == "dark"; }))
      << readFile(folder() / "app_state.json");
  clock_.advance(150);
  settle();
  screenshot("settings-page-appearance-dark");

  ASSERT_TRUE(clickNamed("Hệ thống"));
  EXPECT_EQ(root_->host().themeMode()->value(), ThemeMode::system);
  EXPECT_EQ(choiceIn("Chế độ hiển thị")->selectedIndex(), 2);
  EXPECT_TRUE(waitFor([&] { return storedFile().value("theme_mode", "") == "system"; }));
}

TEST_F(AppearancePageTest, ALanguageChosenRebuildsThePageInItAndIsStored) {
  showPage(*page_);
  ASSERT_NE(choiceIn("Ngôn ngữ"), nullptr);
  EXPECT_EQ(choiceIn("Ngôn ngữ")->selectedIndex(), 0);
  ASSERT_TRUE(clickNamed("English"));
  EXPECT_EQ(core::currentLanguageCode(), "en");
  // The page rebuilds in the new language, so from here rows are found by their English titles;
  // "Ngôn ngữ" is now "Language".
  ASSERT_TRUE(waitFor([&] { return test::findByName(page_, "Display mode") != nullptr; }));
  EXPECT_NE(test::findByText(page_, "Chat wallpaper"), nullptr);
  EXPECT_NE(test::findByText(page_, "Ctrl+Shift+P"), nullptr) << "keys are never translated";
  ASSERT_NE(choiceIn("Language"), nullptr);
  EXPECT_EQ(choiceIn("Language")->selectedIndex(), 1);
  EXPECT_TRUE(waitFor([&] { return state_->language() == "en" && storedFile().value("language", "") == "en"; }));
  screenshot("settings-page-appearance-english");

  // A language is listed under its own name, so this segment can be found on the English page too.
  ASSERT_TRUE(clickNamed("Tiếng Việt"));
  EXPECT_EQ(core::currentLanguageCode(), "vi");
  ASSERT_TRUE(waitFor([&] { return test::findByName(page_, "Chế độ hiển thị") != nullptr; }));
  EXPECT_TRUE(waitFor([&] { return storedFile().value("language", "") == "vi"; }));
}

TEST_F(AppearancePageTest, KeepOnTopFlipsAndIsStored) {
  showPage(*page_);
  ASSERT_FALSE(core::rootScope().read(core::keepOnTopProvider));
  ASSERT_TRUE(clickSwitch());
  EXPECT_TRUE(core::rootScope().read(core::keepOnTopProvider));
  // The fallback is the opposite of what is awaited, so a missing key can't pass: here it reads
  // false and the wait goes on. The second wait falls back to true for the same reason.
  EXPECT_TRUE(waitFor([&] { return storedFile().value("always_on_top", false); }));
  ASSERT_TRUE(clickSwitch());
  EXPECT_FALSE(core::rootScope().read(core::keepOnTopProvider));
  EXPECT_TRUE(waitFor([&] { return !storedFile().value("always_on_top", true); }));
}

TEST_F(AppearancePageTest, TheWallpaperRowOpensThePicker) {
  showPage(*page_);
  // Looks through all toplevels because the picker is a window of its own, not a child of the
  // page. A picker that exists but is hidden doesn't count.
  auto pickerShown = [] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (dynamic_cast<chat::ChatWallpaperPicker*>(w) && w->get_visible()) return true;
    }
    return false;
  };
  EXPECT_FALSE(pickerShown());
  ASSERT_TRUE(clickNamed("Chọn…"));
  ASSERT_TRUE(waitFor(pickerShown));
  closeWindowsOver(window());
  EXPECT_TRUE(waitFor([&] { return !pickerShown(); }));
}

TEST_F(AppearancePageTest, ARevealNamingAShortcutEasesItsRowIntoViewAndHighlightsIt) {
  auto* scope = Gtk::make_managed<ui::SettingsRevealScope>(std::string("Tìm tin nhắn, hội thoại"), *page_);
  // Makes the window short enough that the row starts below the fold; at the fixture's height of
  // 1000 the reveal might have nothing to scroll.
  window().resize(980, 480);
  showPage(*scope);
  auto* row = dynamic_cast<ui::SettingsTile*>(test::findByName(page_, "Tìm tin nhắn, hội thoại"));
  ASSERT_NE(row, nullptr);
  // No time has passed yet, so the highlight must be on from the start. The later steps look at
  // 300 ms, once the scroll is over, and at 1900 ms, once the highlight is gone.
  clock_.advance(0);
  settle();
  EXPECT_TRUE(row->highlighted());
  clock_.advance(300);
  settle();
  // The page's own scroller moved the row, below the fold at first, into its view.
  auto* notices = dynamic_cast<Gtk::Bin*>(page_->get_child());
  ASSERT_NE(notices, nullptr);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(notices->get_child());
  ASSERT_NE(scroller, nullptr);
  int x = 0, y = 0;
  // Gives the row's top edge as seen from the scroller, so scrolling changes y. The two checks
  // demand the whole row: with a scroller 400 high and a row of 50, y must lie from 1 to 349.
  ASSERT_TRUE(row->translate_coordinates(*scroller, 0, 0, x, y));
  EXPECT_GT(y, 0);
  EXPECT_LT(y + row->get_allocated_height(), scroller->get_allocated_height());
  for (const char* other : {"Chế độ hiển thị", "Hình nền khung chat"}) {
    auto* plain = dynamic_cast<ui::SettingsTile*>(test::findByName(page_, other));
    ASSERT_NE(plain, nullptr) << other;
    EXPECT_FALSE(plain->highlighted()) << other;
  }
  clock_.advance(1600);
  settle();
  EXPECT_FALSE(row->highlighted());
}

TEST_F(AppearancePageTest, InTheSettingsWindowAThemeChosenRepaintsTheWindow) {
  window().resize(1100, 800);
  show(*Gtk::make_managed<Gtk::Box>());
  root_->host().themeMode()->set(ThemeMode::light);
  AppearancePage* shown = nullptr;
  // Only the general section gets a real page. The factory also keeps a pointer to it, which stays
  // null until the window asks for that section, hence the null check in the wait below.
  SettingsPageFactory pages = [&](SettingsSection section) -> Gtk::Widget* {
    if (section != SettingsSection::general) return buildPendingSettingsPage(section);
    return shown = Gtk::make_managed<AppearancePage>();
  };
  auto* settings = new SettingsWindow(&window(), SettingsSection::general, root_->frameScope(), pages);
  settings->show_all();
  settings->present();
  ASSERT_TRUE(waitFor([&] { return shown && shown->get_mapped(); }));
  // A mapped page may not be painted yet; waiting for a frame keeps the screenshot from catching
  // an empty window.
  ASSERT_TRUE(test::waitForFrame(*shown));
  settle();
  ASSERT_TRUE(test::saveScreenshot(*settings, test::screenshotPath("settings-theme-switch-light")));
  // Searches the page the window built. clickNamed would look in page_, which this test never
  // shows.
  Gtk::Widget* dark = test::findByName(shown, "Tối");
  ASSERT_NE(dark, nullptr);
  ASSERT_TRUE(test::click(*dark));
  EXPECT_EQ(ui::installedBrightness(), ui::Brightness::dark);
  clock_.advance(150);
  settle();
  ASSERT_TRUE(test::waitForFrame(*shown));
  ASSERT_TRUE(test::saveScreenshot(*settings, test::screenshotPath("settings-theme-switch-dark")));
  closeWindowsOver(window());
  test::waitForIdle();
}

// The index follows the language in force: one case per language, in one process.
class AppearancePageIndexTest : public AppearancePageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AppearancePageIndexTest, EveryRevealLabelOfTheSectionNamesOneOfItsRows) {
  // Set before the page is built and the index is read, so both use the same language.
  core::applyAppLanguage(GetParam());
  showPage(*page_);
  int labels = 0;
  for (const SettingsIndexEntry& entry : settingsIndex()) {
    if (entry.section != SettingsSection::general || !entry.revealLabel) continue;
    ++labels;
    auto* row = dynamic_cast<ui::SettingsTile*>(test::findByName(page_, *entry.revealLabel));
    // Not fatal, so one run lists every label without a row. A widget with the right name that is
    // no SettingsTile fails as well.
    EXPECT_NE(row, nullptr) << *entry.revealLabel;
  }
  // Without this the test would pass when the index holds no label for the section.
  EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, AppearancePageIndexTest, ::testing::Values("vi", "en"));

}  // namespace
}  // namespace qv::settings
