// The SEO score ring's colours, caption and run to a new score on the clock, and the toolbar chip.
#include <gtest/gtest.h>

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Puts custom widgets into a 300 by 200 window and reads back what they show. The fixture's
// constructor loads the fonts and installs the light theme, so both are in place before a test
// body builds a widget. Each test hands its managed widget to show() first and then checks sizes,
// texts or the effect of a click, because a widget has no real allocation until it is in the
// window.
class SeoWidgetsTest : public test::UiTest {
 protected:
  SeoWidgetsTest() : test::UiTest(300, 200) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

TEST_F(SeoWidgetsTest, TheRingTakesTheColourOfTheScoresStatusAndACaptionFrom64Pixels) {
  struct Case {
    int score;
    double size;
    AppColor colour;
    bool caption;
  };
  const AppColor red = AppColor::fromHex("#DC2626"), amber = AppColor::fromHex("#D97706"),
                 green = AppColor::fromHex("#16A34A");
  // The pairs sit on both sides of each limit: 59 is red and 60 amber, 79 amber and 80 green,
  // while size 63 has no caption and 64 has one. Scores 0 and 100 cover the ends.
  const std::vector<Case> cases = {Case{59, 48, red, false}, Case{60, 64, amber, true}, Case{79, 63, amber, false},
                                   Case{80, 64, green, true},  Case{0, 96, red, true},    Case{100, 48, green, false}};
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  std::vector<SeoScoreRing*> rings;
  for (const Case& c : cases) {
    rings.push_back(Gtk::make_managed<SeoScoreRing>(c.score, c.size, "Điểm"));
    row->pack_start(*rings.back(), false, false);
  }
  show(*row);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SeoScoreRing* ring = rings[i];
    EXPECT_EQ(ring->colour(), c.colour) << c.score;
    EXPECT_EQ(ring->showsCaption(), c.caption) << c.size;
    EXPECT_EQ(ring->get_allocated_width(), static_cast<int>(c.size));
    EXPECT_TRUE(test::findByText(ring, std::to_string(c.score))) << c.score;
    EXPECT_EQ(test::findByText(ring, "Điểm") != nullptr, c.caption) << c.size;
  }
}

TEST_F(SeoWidgetsTest, ANewScoreRunsOver450MillisecondsWhileTheFirstShowsAtOnce) {
  // The manual clock is in force before the ring exists, so the run moves on only with advance().
  ManualClock clock;
  ScopedClock scoped(clock);
  auto* ring = Gtk::make_managed<SeoScoreRing>(40, 64);
  show(*ring);
  EXPECT_DOUBLE_EQ(ring->shownValue(), 0.4);
  ring->setScore(90);
  // The steps add up to 150, 300 and 470 ms. The value is the score over 100 and runs from 0.4 to
  // 0.9, so 0.65 is the midpoint it must have reached after the first step.
  struct Step {
    int stepMs;
    double low, high;
  };
  // The eased curve is past half way at a third of the time; one frame after 450 ms it has arrived.
  for (const Step& step : {Step{150, 0.65, 0.85}, Step{150, 0.85, 0.9}, Step{170, 0.9, 0.9}}) {
    clock.advance(step.stepMs);
    test::waitForIdle();
    // The slack matters most in the last step, where both limits are 0.9 and only rounding may
    // differ.
    EXPECT_GE(ring->shownValue(), step.low - 1e-9) << step.stepMs;
    EXPECT_LE(ring->shownValue(), step.high + 1e-9) << step.stepMs;
  }
  EXPECT_TRUE(test::findByText(ring, "90"));
  EXPECT_DOUBLE_EQ(ring->ring().value(), 0.9);
}

TEST_F(SeoWidgetsTest, AToolbarChipRunsItsActionOnAClick) {
  int taps = 0;
  RichToolbarItem item{"AI", [&] { ++taps; }, 0xF0349, "Viết bằng AI", AppColor::fromHex("#7C3AED"), nullptr};
  auto* chip = Gtk::make_managed<RichToolbarChip>(item);
  show(*chip);
  EXPECT_EQ(chip->get_allocated_height(), 28);
  EXPECT_EQ(chip->get_tooltip_text(), "Viết bằng AI");
  ASSERT_TRUE(test::click(*chip));
  test::waitForIdle();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace qv::ui
