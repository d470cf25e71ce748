// The filter controls in a real window: the search box's clear button and what it reports, the
// debounced search field on the clock, the check square's drawn state, and the chip's accent look
// when selected.
#include <gtest/gtest.h>

#include <vector>

#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_drawn_chip.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// The colour of one pixel of widget drawn on its own over white.
AppColor pixelAt(Gtk::Widget& widget, int x, int y) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(), widget.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  // What the widget leaves transparent reads as white, 1.0 in each channel, and a translucent tint
  // reads as its blend with white.
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  gtk_widget_draw(widget.gobj(), cr->cobj());
  surface->flush();
  // A pixel takes four bytes, so (3, 3) starts 12 bytes into the fourth line. On a little-endian
  // machine the bytes are blue, green, red, alpha, hence p[2] for red. The white ground is opaque,
  // so premultiplied alpha changes nothing.
  const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
  return AppColor{p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, 1};
}

class FilterControlsTest : public test::UiTest {
 protected:
  FilterControlsTest() : test::UiTest(400, 200) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

TEST_F(FilterControlsTest, TheDebouncedFieldReportsTheTrimmedTextAfterAPauseOrAtOnceOnEnter) {
  ManualClock clock;
  // Declared after the clock, so it is destroyed before the clock it was given. The field is
  // created after both, with the manual clock in place.
  ScopedClock scoped(clock);
  std::vector<std::string> reported;
  auto* field = Gtk::make_managed<DebouncedSearchField>("Tìm", "", [&](const std::string& t) { reported.push_back(t); }, 240);
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  holder->pack_start(*field, false, false);
  show(*holder);
  Gtk::Entry& entry = field->entry();
  // "abc" typed fast reports once, 400 ms after the last key.
  for (const char* text : {"a", "ab", "abc"}) {
    entry.set_text(text);
    // Shorter than the pause, so each new text arrives while the previous one is still waiting.
    clock.advance(100);
  }
  EXPECT_TRUE(reported.empty());
  // The three texts come at 0, 100 and 200 ms and the loop ends at 300, so this reaches 600: 400
  // ms after "abc". A wait left over from "a" or "ab" would show as an extra entry.
  clock.advance(300);
  EXPECT_EQ(reported, std::vector<std::string>{"abc"});
  // Blanks report the empty text.
  entry.set_text("  ");
  clock.advance(400);
  EXPECT_EQ(reported.back(), "");
  // Enter reports at once, and the pause still reports once more.
  reported.clear();
  entry.set_text(" kho ");
  // The clock does not move between the text and this call, so the report can come from Enter
  // alone, already trimmed to "kho".
  entry.activate();
  EXPECT_EQ(reported, std::vector<std::string>{"kho"});
  clock.advance(400);
  EXPECT_EQ(reported, (std::vector<std::string>{"kho", "kho"}));
  // Gone within the pause: nothing.
  reported.clear();
  entry.set_text("xyz");
  // Takes the holder out of the window and so destroys the managed field while its wait is
  // pending. The wait must end with the field; entry must not be used from here on.
  window().remove();
  test::waitForIdle();
  clock.advance(400);
  EXPECT_TRUE(reported.empty());
}

TEST_F(FilterControlsTest, ASearchBoxWithTextOffersClearingWhichReportsTheEmptyTextOnce) {
  std::vector<std::string> reported;
  auto* box = Gtk::make_managed<SearchBox>("Tìm", "kho", [&](const std::string& text) { reported.push_back(text); }, 240);
  show(*box);
  EXPECT_TRUE(box->clearButton()->get_visible()) << "shown at once for an initial text";
  EXPECT_EQ(box->get_allocated_width(), 240);
  box->clearButton()->clicked();
  test::waitForIdle();
  // The initial "kho" is not reported, and clearing gives one entry: the button and the text
  // change it causes must not both report.
  EXPECT_EQ(reported, std::vector<std::string>{""});
  EXPECT_FALSE(box->clearButton()->get_visible());
  box->entry().set_text("a");
  // No clock is advanced here: unlike the debounced field, this box reports a change at once.
  EXPECT_EQ(reported, (std::vector<std::string>{"", "a"}));
  EXPECT_TRUE(box->clearButton()->get_visible());
}

TEST_F(FilterControlsTest, ACheckedSquareIsFilledWithTheAccentAfterItsChange) {
  ManualClock clock(0);
  ScopedClock scoped(clock);
  auto* square = Gtk::make_managed<CheckSquare>(false);
  show(*square);
  const AppColor accent = AppPalette::light().accent;
  // Read before the change, to show that this pixel does not have the accent colour already.
  EXPECT_NE(pixelAt(*square, 3, 3), accent);
  square->setChecked(true);
  // The new look is reached over time on the clock, so the pixel is read after 200 ms have passed
  // and the redraw has had its turn.
  clock.advance(200);
  test::waitForIdle();
  const AppColor corner = pixelAt(*square, 3, 3);
  // 0.02 is about five steps of 255, which leaves room for rounding in the blend.
  EXPECT_NEAR(corner.r, accent.r, 0.02);
  EXPECT_NEAR(corner.b, accent.b, 0.02);
}

TEST_F(FilterControlsTest, ASelectedChipIsTintedWithTheAccentAndTapsRunItsAction) {
  int taps = 0;
  auto* chip = Gtk::make_managed<FilterToggleChip>("VIP", true, [&] { ++taps; });
  show(*chip);
  // Halfway down, a pill's rounded end reaches furthest out, so 4 px from the left is inside it;
  // near the top the same x could fall on the white outside.
  const AppColor middle = pixelAt(*chip, 4, chip->get_allocated_height() / 2);
  // Plain white reads 1.0; below 0.98 means a red byte of 249 or less.
  EXPECT_LT(middle.r, 0.98) << "the accent tint covers the pill";
  EXPECT_TRUE(test::click(*chip));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(test::accessibleName(*chip), "VIP");
}

// The drawn chip takes the filter chip's room in one widget, flat and without a border: its tint,
// its tap and its accessible name and role.
TEST_F(FilterControlsTest, TheDrawnChipTakesTheFilterChipsRoomFlatInOneWidget) {
  for (const bool withGlyph : {false, true}) {
    // The variable has the same name as the namespace, yet glyph::check still works: a name before
    // :: is looked up among namespaces and types, not variables.
    const std::optional<char32_t> glyph = withGlyph ? std::optional<char32_t>(glyph::check) : std::nullopt;
    int taps = 0;
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* drawn = Gtk::make_managed<DrawnToggleChip>("Kho chính sách", true, [&] { ++taps; }, glyph);
    // Its action is empty, so taps counts the drawn chip alone.
    auto* chip = Gtk::make_managed<FilterToggleChip>("Kho chính sách", true, [] {}, glyph);
    box->pack_start(*drawn, false, false);
    box->pack_start(*chip, false, false);
    show(*box);
    EXPECT_NEAR(drawn->get_allocated_width(), chip->get_allocated_width(), 2) << withGlyph;
    EXPECT_NEAR(drawn->get_allocated_height(), chip->get_allocated_height(), 2) << withGlyph;
    EXPECT_TRUE(drawn->get_children().empty()) << "no child widgets";
    const AppColor middle = pixelAt(*drawn, 4, drawn->get_allocated_height() / 2);
    EXPECT_LT(middle.r, 0.98) << "the accent tint covers the pill";
    // Half the width keeps clear of the rounded ends. A border would make the top line of pixels
    // differ from the one two below it.
    const AppColor edge = pixelAt(*drawn, drawn->get_allocated_width() / 2, 0);
    const AppColor inside = pixelAt(*drawn, drawn->get_allocated_width() / 2, 2);
    EXPECT_NEAR(edge.g, inside.g, 0.02) << "no border line";
    // An unselected chip for the screenshot, added after the measurements so that it cannot affect
    // them.
    auto* off = Gtk::make_managed<DrawnToggleChip>("Kho sản phẩm", false, [] {}, glyph);
    box->pack_start(*off, false, false);
    // The new chip was packed after the box was shown, and GTK widgets start hidden, so it has to
    // be shown separately.
    box->show_all();
    test::waitForIdle();
    test::waitForFrame(*box);
    test::saveScreenshot(*box, test::screenshotPath(withGlyph ? "ui-kit-drawn-chips-glyph-light" : "ui-kit-drawn-chips-light"));
    EXPECT_TRUE(test::click(*drawn));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(test::accessibleName(*drawn), "Kho chính sách");
    EXPECT_EQ(test::accessibleRole(*drawn), ATK_ROLE_TOGGLE_BUTTON);
    // Empties the window for the next pass and destroys the chips while taps, which the drawn
    // chip's action refers to, still exists.
    window().remove();
  }
}

}  // namespace
}  // namespace qv::ui
