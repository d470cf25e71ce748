// The settings page blocks in real windows: buttons without an action, segments and pills that
// report a click on the selected choice, and the reveal that eases every enclosing scroller.
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Drives the settings page widgets in a 600 by 400 window and checks what they report, light up
// and scroll to. The fixture puts a hand-driven clock in place, so time passes for a test when it
// calls advance with milliseconds. A test builds its widgets, shows them, clicks or advances, then
// reads their state. The reveal tests look rows up by title, so the titles given to the row
// builders are also the labels a reveal scope searches for.
class SettingsBlocksTest : public test::UiTest {
 protected:
  SettingsBlocksTest() : test::UiTest(600, 400), scoped_(clock_) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
  static SettingsTile* row(const std::string& title) {
    return Gtk::make_managed<SettingsTile>(
        SettingsTileFields{title, std::nullopt, nullptr, nullptr, std::nullopt, std::nullopt});
  }

  // count rows "Mục 1" ... in a new column.
  static Gtk::Box* numberedRows(int count, std::vector<SettingsTile*>& rows) {
    // Appends to rows, so with a vector that starts empty, rows[i] is the row titled i + 1:
    // rows[24] is "Mục 25".
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (int i = 1; i <= count; ++i) {
      rows.push_back(row("Mục " + std::to_string(i)));
      list->pack_start(*rows.back(), false, false);
    }
    return list;
  }

  // Must stay declared before scoped_, which is built from it: members are constructed in this
  // order and destroyed in reverse.
  ManualClock clock_;
  ScopedClock scoped_;
};

TEST_F(SettingsBlocksTest, AButtonWithoutAnActionIsDisabledAndIgnoresClicks) {
  int presses = 0;
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The null action is what makes this button insensitive. The class for a destructive action
  // stays on it all the same.
  auto* idle = Gtk::make_managed<SettingsButton>("Đăng xuất…", nullptr, true);
  auto* live = Gtk::make_managed<SettingsButton>("Khoá", [&] { ++presses; }, false, glyph::lock);
  box->pack_start(*idle, false, false);
  box->pack_start(*live, false, false);
  show(*box);
  EXPECT_FALSE(idle->is_sensitive());
  EXPECT_TRUE(idle->get_style_context()->has_class("qv-destructive"));
  // The result of this click is not asserted, unlike the one on the live button. Only the live
  // button counts presses, so zero also says the click did not reach its neighbour.
  test::click(*idle);
  EXPECT_EQ(presses, 0);
  EXPECT_GE(live->get_allocated_height(), 30);
  EXPECT_EQ(test::accessibleName(*live), "Khoá");
  ASSERT_TRUE(test::click(*live));
  EXPECT_EQ(presses, 1);
}

TEST_F(SettingsBlocksTest, SegmentsAndPillsReportAClickOnTheSelectedChoiceToo) {
  std::vector<int> chosen;
  // Values and positions differ here: the starting value 2 is the second option, at index 1.
  auto* choice = Gtk::make_managed<SegmentedChoice<int>>(
      2, [&](int v) { chosen.push_back(v); },
      std::vector<SegmentedChoice<int>::Option>{{1, glyph::lock, "Một"}, {2, glyph::clock, "Hai"}});
  int taps = 0;
  auto* pill = Gtk::make_managed<FilterPill>("Tất cả", true, [&] { ++taps; });
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->pack_start(*choice, false, false);
  box->pack_start(*pill, false, false);
  show(*box);
  EXPECT_EQ(choice->selectedIndex(), 1);
  EXPECT_EQ(choice->segment(0).get_tooltip_text(), "Một");
  // Segment 1 is the one already selected, and its click must still report 2. The click on segment
  // 0 then adds 1, which gives {2, 1}.
  ASSERT_TRUE(test::click(choice->segment(1)));
  ASSERT_TRUE(test::click(choice->segment(0)));
  EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
  EXPECT_EQ(choice->selectedIndex(), 1);  // the caller keeps the value
  choice->setValue(1);
  EXPECT_EQ(choice->selectedIndex(), 0);

  ASSERT_TRUE(test::click(*pill));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(pill->selected());
  clock_.advance(120);
  EXPECT_EQ(pill->fill().shownFill(), AppPalette::light().accent);
}

TEST_F(SettingsBlocksTest, ALabelNamingNoRowNeitherLightsNorScrolls) {
  std::vector<SettingsTile*> rows;
  auto* list = numberedRows(30, rows);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*list);
  // The twentieth row is titled "Mục 20", so a search that ignored case would light it and scroll
  // down.
  show(*Gtk::make_managed<SettingsRevealScope>(std::string("mục 20"), *scroller));  // case counts
  clock_.advance(0);
  // Longer than the 280 ms a reveal scrolls for, so one that had started would show in the
  // adjustment by now.
  clock_.advance(400);
  for (auto* r : rows) EXPECT_FALSE(r->revealed());
  EXPECT_EQ(scroller->get_vadjustment()->get_value(), 0);
}

TEST_F(SettingsBlocksTest, TheRevealEasesEveryEnclosingScrollerOver280Ms) {
  // A tall inner scroller inside an outer one: both bring the row to 30 % of their height.
  std::vector<SettingsTile*> rows;
  auto* list = numberedRows(40, rows);
  auto* inner = Gtk::make_managed<Gtk::ScrolledWindow>();
  inner->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Taller than the 400 of the window. With the 500 spacer above it the outer content is at least
  // 1100 high, so both scrollers have a way to go.
  inner->set_size_request(-1, 600);
  inner->add(*list);
  auto* outerContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_size_request(-1, 500);
  outerContent->pack_start(*spacer, false, false);
  outerContent->pack_start(*inner, false, false);
  auto* outer = Gtk::make_managed<Gtk::ScrolledWindow>();
  outer->add(*outerContent);
  auto* scope = Gtk::make_managed<SettingsRevealScope>(std::nullopt, *outer);
  show(*scope);
  // The scope was shown without a label, so this reveal starts from a label set on a page already
  // in its window.
  scope->setRevealLabel(std::string("Mục 25"));
  clock_.advance(0);
  SettingsTile& target = *rows[24];
  EXPECT_TRUE(target.highlighted());
  // Measured in the list's own coordinates, which do not move as the list scrolls. With a page of
  // 600 the row should rest 180 below the top of the view.
  auto innerTarget = [&] {
    int x = 0, y = 0;
    target.translate_coordinates(*list, 0, 0, x, y);
    return y - 0.3 * inner->get_vadjustment()->get_page_size();
  };
  // Here y depends on how far the inner scroller has moved, so this is read after that has
  // settled. With pages of 600 and 400 it comes to about 500 + 180 - 120 = 560. The minimum is
  // there because an adjustment cannot pass its upper bound less one page.
  auto outerTarget = [&] {
    int x = 0, y = 0;
    target.translate_coordinates(*outerContent, 0, 0, x, y);
    return std::min<double>(y - 0.3 * outer->get_vadjustment()->get_page_size(),
                            outer->get_vadjustment()->get_upper() - outer->get_vadjustment()->get_page_size());
  };
  clock_.advance(140);  // half the time: an ease-out is well past half the way, short of the end
  EXPECT_GT(inner->get_vadjustment()->get_value(), 0.6 * innerTarget());
  EXPECT_LT(inner->get_vadjustment()->get_value(), innerTarget() - 1);
  // Brings the total to 296 ms, just past the end of the 280 ms ease.
  clock_.advance(140 + 16);
  EXPECT_NEAR(inner->get_vadjustment()->get_value(), innerTarget(), 1);
  // An outer page with nothing to scroll would satisfy the next check at zero; this rules that
  // out.
  EXPECT_GT(outer->get_vadjustment()->get_value(), 0);
  EXPECT_NEAR(outer->get_vadjustment()->get_value(), outerTarget(), 1);
  clock_.advance(1600);
  EXPECT_FALSE(target.highlighted());
}

TEST_F(SettingsBlocksTest, APageClosedWhileARowIsLitRaisesNothingLater) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->pack_start(*row("Âm thanh"), false, false);
  show(*Gtk::make_managed<SettingsRevealScope>(std::string("Âm thanh"), *page));
  clock_.advance(0);
  // Takes the page out while its row is still lit, before the clock has reached the end of the
  // highlight.
  window().remove();
  qv::test::waitForIdle();
  // Goes past the time at which the row in the test above has gone dark. Anything the closed page
  // had left on the clock would run now, against widgets already removed.
  clock_.advance(2000);
}

}  // namespace
}  // namespace qv::ui
