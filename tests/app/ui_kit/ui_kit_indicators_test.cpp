// Badges, hover fills, the glows, the side panel, the theme-mode picker and the section card, in
// real windows; every animation is stepped with a ManualClock.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_call_ticker.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Checks the indicator widgets through the state they report (fills, openness, build counts,
// allocated sizes) rather than by comparing pixels. The first two tests call plain text helpers;
// the others share a fixture that sets up the clock, the fonts and the light theme before any
// widget is built. A typical test shows a widget, starts a change by a click or an update call,
// then stops the clock part way and again past the end. Clock and main loop are separate:
// advancing the clock moves animation values, while hover and new allocations arrive through the
// loop, so the tests wait for it before reading those.
TEST(CountBadgeTest, CapsAt99AndHidesBelowOne) {
  // Pairs sit on both sides of each limit: 0 and 1 for showing, 99 and 100 for the cap. An empty
  // optional means no badge at all, which differs from a badge with empty text.
  const std::vector<std::pair<int, std::optional<std::string>>> cases{
      {-3, std::nullopt}, {0, std::nullopt}, {1, "1"}, {99, "99"}, {100, "99+"}, {12345, "99+"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(countBadgeText(count), text) << count;
}

TEST(InboxFolderButtonTest, HintCarriesTheCountFromOne) {
  EXPECT_EQ(InboxFolderButton::hintFor("Hộp thư", 3), "Hộp thư (3)");
  EXPECT_EQ(InboxFolderButton::hintFor("Hộp thư", 0), "Hộp thư");
  EXPECT_EQ(InboxFolderButton::hintFor("Hộp thư", -1), "Hộp thư");
}

// Animations step once a frame (16 ms), so a run ends within a frame after its duration.
constexpr int kFrame = 16;

class IndicatorTest : public test::UiTest {
 protected:
  IndicatorTest() : test::UiTest(700, 560), scoped_(clock_) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
  // Expected colours come from the same palette the constructor installs, so the two must stay on
  // the same brightness.
  const AppPalette& light() { return AppPalette::light(); }

  // Must stay declared before scoped_: members are built in this order and destroyed in reverse,
  // so the clock outlives the scope built from it.
  ManualClock clock_;
  ScopedClock scoped_;
};

TEST_F(IndicatorTest, OptionRowFillsOver100MsOnHoverWithTheHandPointer) {
  int taps = 0;
  auto* row = Gtk::make_managed<HoverOptionRow>(glyph::preview, "Vùng chọn", "Kéo để chọn", [&] { ++taps; });
  show(*row);
  EXPECT_EQ(row->fill().shownFill().a, 0);
  ASSERT_TRUE(test::click(*row));
  // The click also brings the pointer over the row, but the hover arrives as an event, so it is
  // waited for. No animation time passes meanwhile, because only advance() moves the clock.
  ASSERT_TRUE(test::waitUntil([&] { return row->hovered(); }));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(row->fill().running());
  // Three frames, about half of the 100 ms, so the alpha must lie strictly between clear and the
  // full soft fill. The second advance brings the total to 116 ms, one frame past the end.
  clock_.advance(48);
  const AppColor midway = row->fill().shownFill();
  EXPECT_GT(midway.a, 0);
  EXPECT_LT(midway.a, light().softFill.a);
  clock_.advance(52 + kFrame);
  EXPECT_FALSE(row->fill().running());
  EXPECT_EQ(row->fill().shownFill(), light().softFill);
  EXPECT_EQ(test::accessibleName(*row), "Vùng chọn");
}

TEST_F(IndicatorTest, HoveredSelectedFolderKeepsTheSelectedFill) {
  InboxFolder folder;
  folder.icon = glyph::chats;
  folder.label = "Hộp thư";
  folder.selected = true;
  folder.count = 4;
  auto* row = Gtk::make_managed<InboxFolderRow>(folder);
  // The same struct is reused for the second row; the first must keep the selected state it was
  // built with.
  folder.selected = false;
  auto* other = Gtk::make_managed<InboxFolderRow>(folder);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->pack_start(*row, false, false);
  box->pack_start(*other, false, false);
  show(*box);
  const AppColor selected = AppColor::fromHex("#D5E1F3");
  EXPECT_EQ(row->fill().shownFill(), selected);
  ASSERT_TRUE(test::click(*row));
  ASSERT_TRUE(test::waitUntil([&] { return row->hovered(); }));
  // The colour alone would not prove that hover is ignored: an animation that had just started
  // would still show its first colour. So the fill must also not be running.
  EXPECT_FALSE(row->fill().running());
  EXPECT_EQ(row->fill().shownFill(), selected);

  // The unselected row takes the soft fill over 120 ms.
  ASSERT_TRUE(test::click(*other));
  ASSERT_TRUE(test::waitUntil([&] { return other->hovered(); }));
  // 100 of 120 ms, so the fill is still short of its target; the next advance reaches 136 ms.
  clock_.advance(100);
  EXPECT_NE(other->fill().shownFill(), light().softFill);
  clock_.advance(20 + kFrame);
  EXPECT_EQ(other->fill().shownFill(), light().softFill);
}

TEST_F(IndicatorTest, NavDestinationShowsCountAndDotAndFillsItsPillOver140Ms) {
  NavDestination d;
  d.icon = glyph::tasks;
  d.label = "Công việc";
  d.hint = "Công việc (Ctrl+2)";
  d.count = 120;
  d.dotColor = status::success;
  int taps = 0;
  d.onTap = [&] { ++taps; };
  auto* button = Gtk::make_managed<NavDestinationButton>(d);
  show(*button);
  EXPECT_EQ(button->badgeText(), "99+");
  EXPECT_TRUE(button->showsDot());
  EXPECT_EQ(button->pill().get_allocated_width(), 44);
  EXPECT_EQ(button->pill().get_allocated_height(), 36);
  ASSERT_TRUE(test::click(*button));
  EXPECT_EQ(taps, 1);
  ASSERT_TRUE(test::waitUntil([&] { return button->hovered(); }));
  // At 120 ms a folder row's fill would have ended, while this 140 ms one must still be running.
  // The next step makes 156 ms in total.
  clock_.advance(120);
  EXPECT_TRUE(button->pill().running());
  clock_.advance(20 + kFrame);
  EXPECT_EQ(button->pill().shownFill(), light().softFill);
}

// The caption under the pill takes its whole text up to its most width, centred under the pill,
// and ends in "…" beyond it; without a most it is as wide as its text.
TEST_F(IndicatorTest, ANavCaptionIsWholeUpToItsWidthAndCentredUnderThePill) {
  struct Case {
    const char* label;
    std::optional<int> labelWidth;
    bool cut;
  };
  // The long label appears both with and without a limit, which shows that the cut comes from the
  // width and not from the text.
  const Case cases[] = {{"Kênh", 68, false},
                        {"Thông báo", 68, false},
                        {"Chăm sóc khách hàng thân thiết", 68, true},
                        {"Chăm sóc khách hàng thân thiết", std::nullopt, false}};
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  std::vector<NavDestinationButton*> buttons;
  for (const Case& c : cases) {
    NavDestination d;
    d.icon = glyph::tasks;
    d.label = c.label;
    d.labelWidth = c.labelWidth;
    buttons.push_back(Gtk::make_managed<NavDestinationButton>(d));
    buttons.back()->set_valign(Gtk::ALIGN_START);
    row->pack_start(*buttons.back(), false, false);
  }
  show(*row);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.label) + (c.labelWidth ? " in " + std::to_string(*c.labelWidth) : ""));
    // Ellipsizing changes only the layout, so the label is still found by its whole text, and the
    // Pango layout has to be asked whether it was cut.
    auto* caption = dynamic_cast<Gtk::Label*>(test::findByText(buttons[i], c.label));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(pango_layout_is_ellipsized(caption->get_layout()->gobj()), c.cut);
    if (c.labelWidth) {
      EXPECT_LE(buttons[i]->get_allocated_width(), *c.labelWidth);
    }
    int pillX = 0, captionX = 0, y = 0;
    ASSERT_TRUE(buttons[i]->pill().translate_coordinates(*buttons[i], 0, 0, pillX, y));
    ASSERT_TRUE(caption->translate_coordinates(*buttons[i], 0, 0, captionX, y));
    // Centres are compared in the button's coordinates. Dividing by 2.0 keeps half pixels, and the
    // tolerance of 1 absorbs rounding: a 44 px pill at x 12 has its centre at 34, a 61 px caption
    // at x 3 has it at 33.5.
    EXPECT_NEAR(captionX + caption->get_allocated_width() / 2.0, pillX + buttons[i]->pill().get_allocated_width() / 2.0,
                1);
  }
}

TEST_F(IndicatorTest, SidePanelSlidesAndKeepsTheOldChildWhileClosing) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* panel = Gtk::make_managed<CollapsibleSidePanel>(false, nullptr);
  row->pack_start(*Gtk::make_managed<Gtk::Label>("Hội thoại"), true, true);
  row->pack_start(*panel, false, false);
  show(*row);
  EXPECT_FALSE(panel->get_visible()) << "shut and at rest it takes no space";
  EXPECT_NE(panel->shownChild(), nullptr) << "an empty box before any child";

  auto* info = Gtk::make_managed<Gtk::Label>("Thông tin");
  panel->update(true, info);
  // Half of the 240 ms opening, where a linear slide would read 0.5.
  clock_.advance(120);
  const double halfway = panel->openness();
  EXPECT_GT(halfway, 0.5) << "ease-out runs ahead of time";
  EXPECT_LT(halfway, 1);
  clock_.advance(120 + kFrame);
  EXPECT_EQ(panel->openness(), 1);
  // The openness follows the clock at once, but the widths change only when GTK has laid the
  // window out again.
  test::waitForIdle();
  EXPECT_EQ(panel->get_allocated_width(), CollapsibleSidePanel::kWidth);
  EXPECT_EQ(info->get_allocated_width(), CollapsibleSidePanel::kWidth);

  // Closing without a child keeps the old one on show.
  panel->update(false, nullptr);
  // Half of the closing run, which at 180 ms is shorter than the opening.
  clock_.advance(90);
  EXPECT_EQ(panel->shownChild(), info);
  const double closing = panel->openness();
  EXPECT_GT(closing, 0);
  EXPECT_LT(closing, 1);
  test::waitForIdle();
  EXPECT_LT(panel->get_allocated_width(), CollapsibleSidePanel::kWidth);
  EXPECT_EQ(info->get_allocated_width(), CollapsibleSidePanel::kWidth) << "content keeps its width, clipped";

  // Reopening reverses from where it was, without a jump.
  panel->update(true, nullptr);
  // The clock has not moved since the closing value was read, so exact equality is right here: any
  // difference would be a jump.
  EXPECT_EQ(panel->openness(), closing);
  clock_.advance(240 + kFrame);
  EXPECT_EQ(panel->openness(), 1);
  panel->update(false, nullptr);
  clock_.advance(180 + kFrame);
  EXPECT_EQ(panel->openness(), 0);
  EXPECT_FALSE(panel->get_visible());
}

TEST_F(IndicatorTest, GlowsLoopEvery1400MsAndAnInactiveRingDrawsNothing) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 30);
  auto* ringing = Gtk::make_managed<RingingGlow>(false, Gtk::make_managed<Gtk::Label>("A"));
  auto* pulse = Gtk::make_managed<PulseGlow>(Gtk::make_managed<Gtk::Label>("B"));
  box->pack_start(*ringing, false, false);
  box->pack_start(*pulse, false, false);
  show(*box);
  // The loop runs even while the ring is inactive; only its shadow is withheld, as the empty value
  // half way through shows.
  EXPECT_TRUE(ringing->running());
  clock_.advance(700);
  EXPECT_FALSE(ringing->shadowNow().has_value());
  auto half = pulse->shadowNow();
  // Stops the test when there is no shadow, since reading through an empty optional is undefined.
  ASSERT_TRUE(half.has_value());
  EXPECT_NEAR(half->spread, 5, 0.2);
  EXPECT_NEAR(half->opacity, 0.225, 0.01);
  clock_.advance(720);  // past the end of the first period: the loop starts again
  // 1420 ms in total is 20 ms into the second period, so the spread is back near its start, far
  // below the 5 it had half way.
  EXPECT_LT(pulse->shadowNow()->spread, 1);
  // Takes effect without advancing the clock: the ring shows the shadow of the loop's present
  // moment, near the start of a period.
  ringing->setActive(true);
  auto ring = ringing->shadowNow();
  ASSERT_TRUE(ring.has_value());
  EXPECT_EQ(ring->blur, 2);
  EXPECT_GT(ring->opacity, 0.3);
}

TEST_F(IndicatorTest, CallTickerBuildsAgainEachSecondOnlyWhileTickingAndShown) {
  int builds = 0;
  // Each label carries its build number, so the text on screen tells which build is shown. One
  // digit is enough for the builds made here.
  auto builder = [&] {
    ++builds;
    return Gtk::make_managed<Gtk::Label>("00:0" + std::to_string(builds));
  };
  auto* ticker = Gtk::make_managed<CallTicker>(builder, false);
  EXPECT_EQ(builds, 1);
  show(*ticker);
  clock_.advance(3000);
  EXPECT_EQ(builds, 1) << "not ticking";
  EXPECT_FALSE(ticker->timerRunning());

  ticker->update(builder, true);
  // An update builds once at once, from 1 to 2, and the two ticks that follow make 4.
  EXPECT_EQ(builds, 2);
  clock_.advance(1000);
  clock_.advance(1000);
  EXPECT_EQ(builds, 4);
  const std::vector<Gtk::Widget*> shown = ticker->get_children();
  // Exactly one child: each build replaces the one before instead of being added beside it.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(static_cast<Gtk::Label*>(shown[0])->get_text(), "00:04");

  // A new builder with the same ticking keeps the timer's beat.
  clock_.advance(500);
  ticker->update(builder, true);
  clock_.advance(500);
  EXPECT_EQ(builds, 6);
  // Switching ticking off still builds once, giving 7; the 2000 ms after it add nothing.
  ticker->update(builder, false);
  clock_.advance(2000);
  EXPECT_EQ(builds, 7);
  EXPECT_FALSE(ticker->timerRunning());

  ticker->update(builder, true);
  ticker->hide();
  EXPECT_FALSE(ticker->timerRunning()) << "off the screen it stops";
}

TEST_F(IndicatorTest, ACallTickersNestedContentShowsAfterEachTick) {
  Gtk::Label* latest = nullptr;
  int builds = 0;
  auto* ticker = Gtk::make_managed<CallTicker>(
      [&] {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
        // The count is raised after use, so the first build reads 00:00 and the one after a single
        // tick 00:01. The pointer is replaced on each build and refers to the newest label.
        latest = Gtk::make_managed<Gtk::Label>("Đang ghi 00:0" + std::to_string(builds++));
        row->pack_start(*latest, false, false);
        return row;
      },
      true);
  // The window is shown only here, before the tick. GTK 3 widgets start hidden, so whatever a
  // later tick builds has to be shown by the ticker itself.
  show(*ticker);
  clock_.advance(1000);
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->get_text(), "Đang ghi 00:01");
  EXPECT_TRUE(latest->get_visible()) << "a label inside the built box is shown too";
  // Mapped is stronger than visible: it also needs the box around the label to be shown.
  EXPECT_TRUE(latest->get_mapped());
}

TEST_F(IndicatorTest, LiveBadgePulsesItsDotWhileLive) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* live = Gtk::make_managed<LiveBadge>(true);
  auto* stopped = Gtk::make_managed<LiveBadge>(false);
  box->pack_start(*live, false, false);
  box->pack_start(*stopped, false, false);
  show(*box);
  EXPECT_EQ(live->word(), "TRỰC TIẾP");
  EXPECT_EQ(stopped->word(), "ĐÃ DỪNG");
  // The pulse starts at its faintest, reaches full opacity after 1100 ms and is faint again after
  // 2200 ms.
  EXPECT_NEAR(live->dotOpacity(), 0.35, 0.02);
  clock_.advance(1100);
  EXPECT_NEAR(live->dotOpacity(), 1.0, 0.02);
  clock_.advance(1100);
  EXPECT_NEAR(live->dotOpacity(), 0.35, 0.02);
}

TEST_F(IndicatorTest, ThemeModePickerSetsTheChosenModeOnly) {
  std::vector<ThemeMode> chosen;
  auto* picker = Gtk::make_managed<ThemeModePicker>(ThemeMode::light, [&](ThemeMode m) { chosen.push_back(m); });
  show(*picker);
  EXPECT_EQ(test::accessibleName(picker->segment(ThemeMode::dark)), "Tối");
  ASSERT_TRUE(test::click(picker->segment(ThemeMode::light)));
  EXPECT_TRUE(chosen.empty()) << "the mode already shown changes nothing";
  ASSERT_TRUE(test::click(picker->segment(ThemeMode::system)));
  EXPECT_EQ(chosen, std::vector<ThemeMode>{ThemeMode::system});
  EXPECT_EQ(picker->mode(), ThemeMode::light) << "the notifier's value, not the click, moves the picker";

  // Stands in for the owner answering the callback; only this call moves the raised fill, over 140
  // ms.
  picker->setMode(ThemeMode::system);
  clock_.advance(140 + kFrame);
  int raised = 0;
  for (ThemeMode m : {ThemeMode::light, ThemeMode::dark, ThemeMode::system}) {
    // Counting all three segments proves that the light one gave up its raised fill, which
    // checking the system segment alone would miss.
    if (picker->segmentFill(m).shownFill() == light().surface) ++raised;
  }
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(picker->segmentFill(ThemeMode::system).shownFill(), light().surface);
}

TEST_F(IndicatorTest, SettingsSectionCardPutsDividersBetweenRows) {
  // A single row is the edge case with no divider; three rows give two, so none is put before the
  // first or after the last.
  for (int rows : {1, 3}) {
    std::vector<Gtk::Widget*> children;
    for (int i = 0; i < rows; ++i) children.push_back(Gtk::make_managed<Gtk::Label>("Hàng " + std::to_string(i)));
    SettingsSectionCard card("Bảo mật", children);
    EXPECT_EQ(card.dividerCount(), rows - 1) << rows;
  }
  int clicks = 0;
  auto* button = buildCompactActionButton("Kết nối lại", [&] { ++clicks; }, false);
  show(*button);
  // A lower bound, so a font that needs more height does not fail the test.
  EXPECT_GE(button->get_allocated_height(), 32);
  ASSERT_TRUE(test::click(*button));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qv::ui
