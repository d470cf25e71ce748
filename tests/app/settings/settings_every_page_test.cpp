// Every section of the settings window over a real account (encrypted database on disk, the sync
// worker against the scripted server), in the wide and the compact layout and in both themes:
// each shows its own page, never the stand-in, at the window's own size, and is photographed.
#include <gtkmm/box.h>

#include "app/core/core_enums.h"
#include "app/logviewer/logviewer_holders.h"
#include "app/settings/settings_index.h"
#include "app/settings/settings_ui_sync_page.h"
#include "app/settings/settings_ui_window.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::settings {
namespace {

using core::SettingsSection;

struct Page {
  SettingsSection section;
  const char* name;
};

constexpr Page kPages[] = {
    {SettingsSection::general, "general"},     {SettingsSection::account, "account"},
    {SettingsSection::notifications, "notifications"}, {SettingsSection::privacy, "privacy"},
    {SettingsSection::data, "storage"},        {SettingsSection::database, "database"},
    {SettingsSection::logs, "logs"},
};

class SettingsEveryPageTest : public shell::test::ShellUiTest, public ::testing::WithParamInterface<Page> {
 protected:
  // The settings window over the main window, opened on section, once it is drawn.
  SettingsWindow& openOn(SettingsSection section) {
    auto* settings = new SettingsWindow(&window(), section, &scope());
    settings->show_all();
    settings->present();
    settle();
    EXPECT_TRUE(qv::test::waitForFrame(*settings));
    return *settings;
  }
};

TEST_P(SettingsEveryPageTest, TheSectionShowsItsOwnPageInBothLayoutsAndThemes) {
  const Page page = GetParam();
  // As the root does for an open account: the log screen shows the sync card and tiles on top.
  scope().set(logviewer::connectionViewsProvider, &buildSyncStatusViews);
  show(*Gtk::make_managed<Gtk::Box>());
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    const std::string suffix = theme == ui::Brightness::light ? "-light" : "-dark";
    for (int mainWidth : {1100, 600}) {
      const bool compact = mainWidth < 720;
      SCOPED_TRACE(std::string(compact ? "compact" : "wide") + suffix);
      sizeTo(mainWidth, 800);
      SettingsWindow& settings = openOn(page.section);
      SettingsPanel& panel = settings.panel();
      EXPECT_EQ(panel.compact(), compact);
      if (compact && !panel.compactPage()) {
        // Opened on general, the compact layout starts at its menu: its tile opens the page.
        Gtk::Widget* tile = qv::test::findByName(&settings, settingsSectionLabel(page.section));
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(qv::test::click(*tile));
        settle();
      }
      EXPECT_EQ(compact ? panel.compactPage().value_or(SettingsSection::general) : panel.section(), page.section);
      ASSERT_TRUE(qv::test::waitUntil([&] { return panel.shownPage() && panel.shownPage()->get_mapped(); }));
      settle();
      EXPECT_TRUE(qv::test::waitForFrame(settings));
      EXPECT_EQ(qv::test::findByText(&settings, "Sắp ra mắt"), nullptr);
      // A long page scrolls inside the window instead of stretching it.
      const auto [width, height] = SettingsWindow::sizeFor(window().get_allocated_width(), window().get_allocated_height());
      EXPECT_EQ(settings.get_allocated_width(), width);
      EXPECT_EQ(settings.get_allocated_height(), height);
      const std::string name = std::string("settings-") + (compact ? "compact-" : "wide-") + page.name + suffix;
      EXPECT_TRUE(qv::test::saveScreenshot(settings, qv::test::screenshotPath(name)));
      WidgetGuard open(settings);
      closeWindowsOver(window());
      EXPECT_TRUE(qv::test::waitUntil([&] { return !open.alive(); }));
    }
  }
  ui::installAppTheme(ui::Brightness::light);
}

INSTANTIATE_TEST_SUITE_P(Sections, SettingsEveryPageTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::settings
