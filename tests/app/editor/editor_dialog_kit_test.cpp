// The editor dialogs' frame, buttons and choice controls in a real window, clicked.
#include <gtest/gtest.h>

#include <gtkmm/bin.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_video_preview.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Fonts and theme are loaded before a test builds its widgets, because the tests compare exact
// pixel sizes that depend on both.
class DialogKitTest : public test::UiTest {
 protected:
  DialogKitTest() : test::UiTest(420, 300) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

// The title of 200 wide letters needs far more than the 360 px limit. It must be shortened with an
// ellipsis instead of widening the frame or pushing the close button past the right edge.
TEST_F(DialogKitTest, AFrameWithoutActionsHasNoFooterAndALongTitleLeavesTheCloseButtonInside) {
  int closed = 0;
  RichDialogFrameOptions bare;
  bare.icon = glyph::findReplace;
  bare.title = std::string(200, 'W');
  bare.maxWidth = 360;
  auto* body = Gtk::make_managed<Gtk::Label>("body");
  auto* frame = Gtk::make_managed<RichDialogFrame>(*body, bare, [&] { ++closed; });
  // Without this the frame could be stretched to the 420 px window, and its width would say
  // nothing about maxWidth.
  frame->set_halign(Gtk::ALIGN_START);
  show(*frame);
  EXPECT_FALSE(frame->hasFooter());
  EXPECT_EQ(frame->get_allocated_width(), 360);
  Gtk::Allocation close = frame->closeButton().get_allocation();
  Gtk::Allocation whole = frame->get_allocation();
  EXPECT_LE(close.get_x() + close.get_width(), whole.get_x() + whole.get_width());
  EXPECT_TRUE(frame->title().get_layout()->is_ellipsized());
  ASSERT_TRUE(test::click(frame->closeButton()));
  test::waitForIdle();
  EXPECT_EQ(closed, 1);
}

// The options hold no actions and the close callback is null, so the note is the one thing that
// can call for a footer here.
TEST_F(DialogKitTest, AFrameWithANoteOnlyHasAFooter) {
  RichDialogFrameOptions options;
  options.title = "Tìm & thay thế";
  options.footerNote = Gtk::make_managed<Gtk::Label>("1 / 2");
  auto* body = Gtk::make_managed<Gtk::Label>("body");
  auto* frame = Gtk::make_managed<RichDialogFrame>(*body, options, nullptr);
  show(*frame);
  EXPECT_TRUE(frame->hasFooter());
  EXPECT_TRUE(test::findByText(frame, "1 / 2"));
}

// For each kind one button gets an action and one gets nullptr. The missing action alone must make
// a button insensitive, with no separate flag to set.
TEST_F(DialogKitTest, AButtonWithoutAnActionIsDisabledInEveryKind) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  int pressed = 0;
  std::vector<RichDialogButton*> live, dead;
  for (RichBtnKind kind : {RichBtnKind::primary, RichBtnKind::outline, RichBtnKind::text, RichBtnKind::danger}) {
    live.push_back(Gtk::make_managed<RichDialogButton>("A", kind, [&] { ++pressed; }));
    dead.push_back(Gtk::make_managed<RichDialogButton>("B", kind, nullptr));
    row->pack_start(*live.back(), false, false);
    row->pack_start(*dead.back(), false, false);
  }
  show(*row);
  for (std::size_t i = 0; i < live.size(); ++i) {
    EXPECT_TRUE(live[i]->is_sensitive());
    EXPECT_FALSE(dead[i]->is_sensitive());
    EXPECT_GE(live[i]->get_allocated_height(), 36);
    test::click(*live[i]);
    // The result of this click is not asserted, since the button is insensitive; what counts is
    // that the total does not move.
    test::click(*dead[i]);
    test::waitForIdle();
  }
  // Four kinds with one live button each give 4. A dead button that ran, or a live one that ran
  // twice, would raise the total.
  EXPECT_EQ(pressed, 4);
}

// The list of reports is never cleared between taps, so each step states the whole history:
// nothing for the segment already current, then "right", no change on the repeated tap, then
// "right" and "left".
TEST_F(DialogKitTest, TheCurrentSegmentIgnoresTapsAndAnotherReportsItsValue) {
  std::vector<std::string> changed;
  // The pointer is declared before the control is made because the callback uses it. The capture
  // is by reference, so by the time of a tap it holds the finished control.
  RichSegmented* segmented = nullptr;
  segmented = Gtk::make_managed<RichSegmented>(
      std::vector<RichSegment>{{"left", "Trái", std::nullopt}, {"right", "Phải", std::nullopt}}, "left",
      [&](std::string value) {
        changed.push_back(value);
        // The callback hands the value back to the control, which makes the tapped segment current
        // for the next step.
        segmented->setValue(value);
      });
  show(*segmented);
  struct Tap {
    const char* label;
    std::vector<std::string> changed;
  };
  for (const Tap& tap : {Tap{"Trái", {}}, Tap{"Phải", {"right"}}, Tap{"Phải", {"right"}}, Tap{"Trái", {"right", "left"}}}) {
    Gtk::Widget* target = test::findByName(segmented, tap.label);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(test::click(*target));
    test::waitForIdle();
    EXPECT_EQ(changed, tap.changed) << tap.label;
  }
  EXPECT_EQ(segmented->value(), "left");
}

// The track paints its outline along its own allocation: the raised segment stays 3 px inside it.
TEST_F(DialogKitTest, TheSegmentsSitThreePixelsInsideTheTracksOutline) {
  auto* segmented = Gtk::make_managed<RichSegmented>(
      std::vector<RichSegment>{{"a", "16:9", std::nullopt}, {"b", "9:16", std::nullopt}, {"c", "Vừa khổ", std::nullopt}},
      "a", [](std::string) {});
  // Aligning to the start on both axes keeps the control at its natural size; stretched over the
  // window, the gaps measured below would not be its own.
  segmented->set_halign(Gtk::ALIGN_START);
  segmented->set_valign(Gtk::ALIGN_START);
  show(*segmented);
  // The track lies two levels down, inside a container with a single child. Both steps are
  // asserted because the measurements below dereference the result.
  auto* viewport = dynamic_cast<Gtk::Bin*>(segmented->get_child());
  ASSERT_NE(viewport, nullptr);
  Gtk::Widget* track = viewport->get_child();
  ASSERT_NE(track, nullptr);
  const int trackWidth = track->get_allocated_width(), trackHeight = track->get_allocated_height();
  // The two edges start at the opposite ends, so the first segment measured replaces both and the
  // loop ends with the outermost edges of the row.
  int left = trackWidth, right = 0;
  for (const char* label : {"16:9", "9:16", "Vừa khổ"}) {
    Gtk::Widget* segment = test::findByName(segmented, label);
    ASSERT_NE(segment, nullptr) << label;
    EXPECT_EQ(segment->get_allocated_height(), 30) << label;
    int x = 0, y = 0;
    // Positions are taken relative to the track, not the window. With a height of 30 at y = 3 the
    // track must be 36 high: 36 - (3 + 30) leaves 3 below.
    ASSERT_TRUE(segment->translate_coordinates(*track, 0, 0, x, y));
    EXPECT_EQ(y, 3) << label;
    EXPECT_EQ(trackHeight - (y + segment->get_allocated_height()), 3) << label;
    left = std::min(left, x);
    right = std::max(right, x + segment->get_allocated_width());
  }
  EXPECT_EQ(left, 3);
  EXPECT_EQ(trackWidth - right, 3);
  EXPECT_EQ(segmented->get_allocated_height(), trackHeight) << "the control is as tall as its track";
}

// The height is fixed but 24 is a floor for the width, not a fixed size: the last check needs the
// cap with the longer text to be wider.
TEST_F(DialogKitTest, AKeyCapIsExactly24PixelsHighAndAtLeast24Wide) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* narrow = Gtk::make_managed<RichKeyCap>("B");
  auto* wide = Gtk::make_managed<RichKeyCap>("Ctrl");
  row->pack_start(*narrow, false, false);
  row->pack_start(*wide, false, false);
  show(*row);
  for (RichKeyCap* cap : {narrow, wide}) {
    EXPECT_EQ(cap->get_allocated_height(), 24);
    EXPECT_GE(cap->get_allocated_width(), 24);
  }
  EXPECT_GT(wide->get_allocated_width(), narrow->get_allocated_width());
}

}  // namespace
}  // namespace qv::ui

namespace qv::ui {
namespace {

// None of the three addresses yields a picture: one is empty, one is a local path and one cannot
// be reached. Each preview must still show its play mark.
TEST_F(DialogKitTest, AVideoPreviewWithoutAWebThumbnailShowsTheBackdropThePlayMarkAndTheCaption) {
  struct Case {
    const char* thumbnail;
    const char* caption;
  };
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  std::vector<RichVideoPreview*> previews;
  // The last address refuses connections: a failed picture leaves the backdrop.
  for (const Case& c : {Case{"", "Giới thiệu sản phẩm"}, Case{"/tmp/x.png", ""}, Case{"http://127.0.0.1:9/x.png", "Video"}}) {
    previews.push_back(Gtk::make_managed<RichVideoPreview>(c.thumbnail, c.caption));
    previews.back()->set_size_request(120, 90);
    row->pack_start(*previews.back(), false, false);
  }
  show(*row);
  // The condition is never true, so the wait runs to its limit and gives the failing download time
  // to end before the checks.
  test::waitUntil([] { return false; }, 300);
  for (RichVideoPreview* preview : previews) {
    EXPECT_FALSE(preview->hasThumbnail());
    // The play disc over the backdrop: dark in the middle, with a white glyph.
    EXPECT_TRUE(test::findByText(preview, iconText(glyph::play)));
  }
  // The caption is a null pointer when its text is empty, so it is asserted here before it is
  // read.
  ASSERT_NE(previews[0]->caption(), nullptr);
  EXPECT_EQ(previews[0]->caption()->get_text(), "Giới thiệu sản phẩm");
  EXPECT_EQ(previews[1]->caption(), nullptr);
  // The point lies near the top, away from the play mark, on the preview that has no caption. A
  // sum below 180 means the three channels average under 60, which is a dark backdrop.
  const auto corner = test::pixelAt(*previews[1], 60, 10);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 60);
}

}  // namespace
}  // namespace qv::ui

namespace qv::ui {
namespace {

// A chip that is already selected still runs its action, unlike the current segment of a segmented
// control.
TEST_F(DialogKitTest, AChoiceChipRunsItsActionOnATapAndIs32PixelsHigh) {
  int taps = 0;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* on = Gtk::make_managed<RichChoiceChip>("Vuông", true, [&] { ++taps; });
  // The chips add 1 and 10, so a total of 11 shows that each ran once; a double or a missing run
  // would give a different sum.
  auto* off = Gtk::make_managed<RichChoiceChip>("Ngang", false, [&] { taps += 10; });
  row->pack_start(*on, false, false);
  row->pack_start(*off, false, false);
  show(*row);
  EXPECT_TRUE(on->selected());
  EXPECT_FALSE(off->selected());
  for (RichChoiceChip* chip : {on, off}) {
    EXPECT_EQ(chip->get_allocated_height(), 32);
    ASSERT_TRUE(test::click(*chip));
    test::waitForIdle();
  }
  EXPECT_EQ(taps, 11);
}

}  // namespace
}  // namespace qv::ui
