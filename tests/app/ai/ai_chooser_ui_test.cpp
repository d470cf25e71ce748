// The AI chooser in a real window: what its button shows, its menu under it within 360 x 460,
// and a choice reported once after the menu closed.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_provider_picker_menu.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ai {
namespace {

// Drives a real picker with synthetic clicks and reads back its label, its geometry and the ids it
// reports. A test calls place to put a new picker into the fixture's window, then open to click it
// and wait for the menu, and the callback given to the picker appends to chosen_. These entries,
// two API providers and one machine, are the common input, with ids both as text and as a number.
// The limits on sizes leave a few pixels for frames, since the theme adds them around the content.
std::vector<Json> someEntries() {
  return {Json{{"id", "7"}, {"name", "Trợ lý dự án"}, {"model", "gpt-4o-mini"}, {"is_default", true}},
          Json{{"id", 9}, {"name", "Claude máy chủ"}, {"model", "claude-sonnet"}},
          Json{{"id", "21"}, {"provider_type", "local_cli"}, {"engine_name", "Claude Code"}, {"device_name", "Máy Lan"},
               {"online", true}}};
}

class ChooserTest : public test::UiTest {
 protected:
  // Fonts and theme go in before a picker exists, because the label's measured width and its cut
  // depend on them.
  ChooserTest() : test::UiTest(720, 640) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  // Replaces picker_ with a new managed picker, which its column owns. A test that places several
  // in turn empties the window between them.
  AiProviderPicker& place(std::vector<Json> entries, std::string selectedId, bool expanded,
                          std::optional<std::string> defaultTitle = std::nullopt) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->set_margin_start(20);
    column->set_margin_top(20);
    column->set_margin_end(20);
    picker_ = Gtk::make_managed<AiProviderPicker>(
        std::move(entries), std::move(selectedId), [this](const std::string& id) { chosen_.push_back(id); }, expanded,
        170, std::move(defaultTitle));
    column->pack_start(*picker_, false, false);
    show(*column);
    return *picker_;
  }
  // Waits until the menu is mapped and the loop idle, so that its rows have their allocation
  // before a test measures or clicks them.
  AiProviderPickerMenu& open() {
    EXPECT_TRUE(test::click(*picker_));
    EXPECT_TRUE(test::waitUntil([&] { return picker_->menu() && picker_->menu()->get_mapped(); }));
    test::waitForIdle();
    static AiProviderPickerMenu* none = nullptr;
    return picker_->menu() ? *picker_->menu() : *none;
  }

  AiProviderPicker* picker_ = nullptr;
  // Ids in the order they were reported; its size shows a double report.
  std::vector<std::string> chosen_;
};

TEST_F(ChooserTest, TheButtonReadsTheCurrentEntryElseTheDefaultTitle) {
  struct Case {
    std::vector<Json> entries;
    std::string selectedId;
    std::optional<std::string> defaultTitle;
    std::string label;
    std::string tooltip;
  };
  // The tooltip repeats the name of a chosen API provider, but stays empty for a machine and for
  // the default. The unknown id "404" reads as the default.
  const Case cases[] = {
      {{}, "", std::nullopt, "AI mặc định", ""},
      {{}, "", std::string("Mặc định của hệ thống"), "Mặc định của hệ thống", ""},
      {someEntries(), "9", std::nullopt, "Claude máy chủ", "Claude máy chủ"},
      {someEntries(), "21", std::nullopt, "Claude Code", ""},
      {someEntries(), "404", std::nullopt, "AI mặc định", ""},
  };
  for (const Case& c : cases) {
    AiProviderPicker& picker = place(c.entries, c.selectedId, true, c.defaultTitle);
    EXPECT_EQ(picker.labelText(), c.label) << c.selectedId;
    EXPECT_EQ(std::string(picker.get_tooltip_text()), c.tooltip) << c.selectedId;
    // A Gtk::Window holds one child, so the old column has to go before the next case shows its
    // own.
    window().remove();
  }
}

TEST_F(ChooserTest, ACompactLabelShowsAShortNameWholeAndCutsALongOneAtItsWidth) {
  struct Case {
    std::string name;
    bool cut;
  };
  const Case cases[] = {{"Claude máy chủ", false},
                        {"Trợ lý tổng hợp báo cáo doanh thu và tồn kho của mọi chi nhánh", true}};
  for (const Case& c : cases) {
    AiProviderPicker& picker = place({Json{{"id", "9"}, {"name", c.name}}}, "9", false);
    // The search uses the full name even for the cut case: ellipsizing changes what the layout
    // draws, not the label's text.
    auto* label = dynamic_cast<Gtk::Label*>(test::findByText(&picker, c.name));
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_EQ(label->get_layout()->is_ellipsized(), c.cut) << c.name;
    EXPECT_LE(label->get_allocated_width(), 170) << c.name;
    window().remove();
  }
}

TEST_F(ChooserTest, TheMenuOpensUnderTheButtonAndAChoiceIsReportedOnceAfterItClosed) {
  AiProviderPicker& picker = place(someEntries(), "", false);
  // 170 is the limit of the label; the other 80 pixels are room for the rest of the button, 250 in
  // all.
  EXPECT_LE(picker.get_allocated_width(), 170 + 80) << "a compact button stays narrow";
  AiProviderPickerMenu& menu = open();
  ASSERT_TRUE(picker.menu());
  // The default row, then divider, heading and two providers, then divider, heading and one
  // machine: 1 + 4 + 3 = 8.
  EXPECT_EQ(menu.rows().size(), 8u);
  EXPECT_TRUE(menu.rows().front().selected) << "an empty choice is the default entry";
  int x = 0, y = 0, px = 0, py = 0;
  menu.get_window()->get_origin(x, y);
  picker.get_window()->get_origin(px, py);
  // Both origins are in root coordinates, and the button's offset inside its GDK window is added
  // before comparing. Four pixels of overlap are allowed.
  EXPECT_GE(y, py + picker.get_allocation().get_y() + picker.get_allocated_height() - 4) << "below the button";
  EXPECT_LE(menu.get_allocated_width(), kProviderMenuMaxWidth + 40);
  test::saveScreenshot(menu, test::screenshotPath("ai-chooser-menu-light"));

  Gtk::Widget* entry = test::findByName(&menu, "Claude máy chủ");
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(test::click(*entry));
  ASSERT_TRUE(test::waitUntil([&] { return !chosen_.empty(); }));
  // Lets the loop run dry first, so that a second report, if one were queued, would be in the
  // list.
  test::waitForIdle();
  EXPECT_EQ(chosen_, std::vector<std::string>{"9"}) << "the id as text, once";
  EXPECT_EQ(picker.menu(), nullptr) << "a choice closes the menu";

  open();
  ASSERT_TRUE(test::click(*picker_)) << "a second tap on the button closes it";
  EXPECT_TRUE(test::waitUntil([&] { return picker.menu() == nullptr; }));
  // Closing the menu without choosing reports nothing, so the count from the first round stands.
  EXPECT_EQ(chosen_.size(), 1u);
}

TEST_F(ChooserTest, InTheDarkThemeTheSelectedEntryKeepsItsMark) {
  ui::installAppTheme(ui::Brightness::dark);
  place(someEntries(), "21", true);
  AiProviderPickerMenu& menu = open();
  // The selected machine is the last row, as machines come after the API providers.
  EXPECT_TRUE(menu.rows().back().selected);
  EXPECT_NE(test::findByName(&menu, "Claude Code"), nullptr);
  test::saveScreenshot(menu, test::screenshotPath("ai-chooser-menu-dark"));
  // Puts the light theme back, as the theme is not tied to this window.
  ui::installAppTheme(ui::Brightness::light);
}

TEST_F(ChooserTest, AThousandsLongMenuKeepsItsSizeAndMakesFewRows) {
  std::vector<Json> entries;
  // Odd numbers become machines, so the groups have 1500 entries each.
  for (int i = 0; i < 3000; ++i) {
    entries.push_back(Json{{"id", std::to_string(i)}, {"name", "AI " + std::to_string(i)}, {"model", "m"},
                           {"provider_type", i % 2 ? "local_cli" : "openai"}});
  }
  place(std::move(entries), "2999", true);
  AiProviderPickerMenu& menu = open();
  // 1 default row + 2 + 1500 for the providers + 2 + 1500 for the machines = 3005.
  EXPECT_EQ(menu.rows().size(), 3005u);
  // The popover's frame and arrow come on top of the list's limit.
  EXPECT_LE(menu.get_allocated_height(), kProviderMenuMaxHeight + 48);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(menu.get_child());
  ASSERT_NE(scroller, nullptr);
  EXPECT_LE(scroller->get_allocated_height(), kProviderMenuMaxHeight);
  EXPECT_LE(scroller->get_allocated_width(), kProviderMenuMaxWidth);
  EXPECT_LT(menu.list().get_children().size(), 60u) << "only the rows in view have widgets";
}

}  // namespace
}  // namespace qv::ai
