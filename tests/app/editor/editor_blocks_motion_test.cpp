// How the blocks' pieces move, in real windows with real pointer events on a clock moved by hand:
// each run passes through looks between its two ends and stops exactly on the look the piece has
// without it; a piece closed mid-way takes its run along.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_image_tools.h"
#include "app/editor/blocks/editor_blocks_seo_criteria.h"
#include "app/editor/blocks/editor_blocks_table.h"
#include "app/editor/blocks/editor_blocks_table_insert.h"
#include "app/editor/blocks/editor_blocks_table_ops.h"
#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// Plays the editor's short movements in a window, on a clock that stands still until the test
// moves it. A test shows a piece, sets it off with the pointer or a key, advances half the run to
// find a look between the two ends, then finishes the run and compares the exact final look.
// Because time moves only through the fixture, the half-way checks don't depend on how fast the
// machine draws. The fixture also loads the fonts and the light theme before a piece is built.
class BlocksMotionTest : public test::UiTest {
 protected:
  BlocksMotionTest() : test::UiTest(900, 700) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }

  // Moves the hand-moved clock on and lets the windows draw what it changed.
  void advance(std::int64_t ms) {
    clock.advance(ms);
    // The clock has to move first, since what is drawn while waiting takes its progress from the
    // new time.
    test::waitForIdle();
  }
  // The rest of a run of ms begun half of it ago, and the frame in which it ends.
  void finish(std::int64_t ms) { advance(ms - ms / 2 + kFrameMs); }

  // One frame more than the run's length, so that the frame in which it ends is drawn too. A run
  // of 100 ms is advanced by 50 and then by 66, 116 in all.
  static constexpr std::int64_t kFrameMs = 16;

  ui::RichEditorTheme theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  // Must be declared before the scoped clock that refers to it: members are built in this order
  // and destroyed in reverse, so the reference never outlives the clock.
  ManualClock clock;
  ScopedClock scoped{clock};
};

TEST_F(BlocksMotionTest, APillDarkensAndRipplesOverItsRunsAndRestsOnItsPlainLook) {
  int taps = 0;
  Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 40);
  auto* pill = Gtk::make_managed<RichImagePill>(RichIcon::imageSize, "Sửa ảnh", [&] { ++taps; });
  // Gives the pointer somewhere to go within the window when it leaves the pill.
  Gtk::Box elsewhere;
  elsewhere.set_size_request(60, 30);
  row.pack_start(*pill, Gtk::PACK_SHRINK);
  row.pack_start(elsewhere, Gtk::PACK_SHRINK);
  show(row);
  EXPECT_DOUBLE_EQ(pill->shownFillOpacity(), 0.62);

  ASSERT_TRUE(test::movePointer(*pill));
  advance(RichImagePill::kEaseMs / 2);
  // Strictly between the resting 0.62 and the hovered 0.75, so a jump to either end would fail.
  EXPECT_GT(pill->shownFillOpacity(), 0.62);
  EXPECT_LT(pill->shownFillOpacity(), 0.75);
  finish(RichImagePill::kEaseMs);
  EXPECT_DOUBLE_EQ(pill->shownFillOpacity(), 0.75);
  EXPECT_FALSE(pill->easing());

  ASSERT_TRUE(test::click(*pill));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(pill->rippling());
  // The ripple begins with the click, so its whole run is still ahead and finish, which covers
  // only the second half, wouldn't do.
  advance(RichImagePill::kEaseMs + kFrameMs);
  EXPECT_FALSE(pill->rippling()) << "the ripple is gone once its run is over";

  ASSERT_TRUE(test::movePointer(elsewhere));
  advance(RichImagePill::kEaseMs + kFrameMs);
  EXPECT_DOUBLE_EQ(pill->shownFillOpacity(), 0.62);
}

TEST_F(BlocksMotionTest, EditorDialogsComeInOverTheirFirst100MsAndOneClosedMidwayTakesItsRunAlong) {
  // Both dialogs are made with new. The video dialog is closed by its Escape key below, while the
  // table dialog stays open and is deleted at the end of the test.
  auto* table = new InsertTableDialog(&window(), theme, [](std::optional<TableSize>) {});
  std::optional<VideoDialogResult> video;
  bool videoAnswered = false;
  auto* videoDialog = new VideoDialog(&window(), {}, theme, std::nullopt, "", [&](std::optional<VideoDialogResult> r) {
    videoAnswered = true;
    video = std::move(r);
  });
  auto* frame = dynamic_cast<ui::RichDialogFrame*>(videoDialog->get_child());
  ASSERT_NE(frame, nullptr);
  table->present();
  videoDialog->present();
  test::waitForFrame(*videoDialog);
  test::waitForIdle();
  for (const ui::OpeningFade* opening : {&table->body().opening(), &frame->opening()}) {
    // The windows have been drawn by now, but the clock hasn't moved, so the runs have begun and
    // stand at 0.
    EXPECT_EQ(opening->progress(), 0);
    EXPECT_TRUE(opening->running());
  }
  advance(ui::kDialogOpeningMs / 2);
  for (const ui::OpeningFade* opening : {&table->body().opening(), &frame->opening()}) {
    EXPECT_GT(opening->progress(), 0);
    EXPECT_LT(opening->progress(), 1);
  }
  // Closed while coming in: the window goes with its run, and the clock finds nothing left of it.
  ASSERT_TRUE(test::pressKey(*videoDialog, GDK_KEY_Escape));
  test::waitForIdle();
  EXPECT_TRUE(videoAnswered);
  // An answer without a value is how the dialog reports that it was cancelled, as opposed to not
  // answering.
  EXPECT_FALSE(video.has_value());
  // Moves time past the closed dialog's end as well; a run still tied to the destroyed window
  // would be reached here.
  finish(ui::kDialogOpeningMs);
  EXPECT_EQ(table->body().opening().progress(), 1);
  EXPECT_FALSE(table->body().opening().running());
  delete table;
}

TEST_F(BlocksMotionTest, TheTableToolStripRunsItsHeightFromNothingWithItsToolsStandingAtTheTop) {
  RichEditorController controller;
  // The caret must be placed first, as it decides where the table is inserted.
  controller.documentController().updateSelection(richtext::TextSelection::collapsed(0));
  insertTable(controller, 1, 2);
  RichEditorOptions options;
  options.controller = &controller;
  options.theme = theme;
  options.features = richFullFeatures();
  auto view = std::make_unique<RichEditorView>(std::move(options));
  show(*view);
  window().present();
  // The window has to be active before the click, so that the cell can take the keyboard focus.
  test::waitUntil([&] { return window().is_active(); });
  test::waitForIdle();
  auto* table = dynamic_cast<RichTableEmbedView*>(test::findEditorBlock(
      view.get(), [](Gtk::Widget& widget) { return dynamic_cast<RichTableEmbedView*>(&widget) != nullptr; }));
  ASSERT_NE(table, nullptr);
  ui::AnimatedHeight& strip = table->toolbarFrame();
  EXPECT_EQ(strip.shownHeight(), 0);

  ASSERT_TRUE(test::click(*table->cellEditor(0, 1)));
  test::waitForIdle();
  ASSERT_NE(strip.get_child(), nullptr);
  // The height the strip is heading for is known before it has grown, and it serves as the far end
  // for the checks below.
  const int full = strip.targetHeight();
  ASSERT_GT(full, 0);
  EXPECT_EQ(strip.shownHeight(), 0) << "the strip starts from nothing";
  // Starts from -1 so that a translation that failed and wrote nothing can't pass for the expected
  // 0, 0.
  int x = -1, y = -1;
  strip.get_child()->translate_coordinates(strip, 0, 0, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0)) << "its tools stand from the top-left while it grows";
  advance(RichTableEmbedView::kToolbarEaseMs / 2);
  EXPECT_GT(strip.shownHeight(), 0);
  EXPECT_LT(strip.shownHeight(), full);
  finish(RichTableEmbedView::kToolbarEaseMs);
  EXPECT_EQ(strip.shownHeight(), full);
  EXPECT_FALSE(strip.running());

  // The view comes out of the window and is destroyed before the controller is disposed, because
  // it holds a pointer to that controller.
  window().remove();
  view.reset();
  controller.dispose();
}

TEST_F(BlocksMotionTest, SeoRowsRunTheirFrameAndChevronBetweenTheOpenAndClosedLooks) {
  const std::vector<SeoCriterion> criteria = {
      {"title", "Tiêu đề", ui::SeoLevel::warning, 6, 10, "Tiêu đề hơi ngắn", {"Viết 50–60 ký tự"}},
      {"meta", "Mô tả", ui::SeoLevel::bad, 0, 10, "Chưa có mô tả", {"Thêm mô tả 150 ký tự"}},
  };
  SeoCriteriaList list(criteria, theme);
  show(list);
  // The row of the lowest share opens first: 0 of 10 against 6 of 10.
  ASSERT_EQ(list.openKey(), "meta");
  EXPECT_FALSE(list.rowFrame("meta")->running()) << "the first open row is shown open at once";
  EXPECT_EQ(list.rowFrame("meta")->openness(), 1);

  ASSERT_TRUE(test::click(*test::findByName(&list, "Tiêu đề")));
  test::waitForIdle();
  ASSERT_EQ(list.openKey(), "title");
  advance(kSeoRowEaseMs / 2);
  // One tap moves two rows at once, the tapped one opening and the other closing, so both must be
  // part-way.
  for (const char* key : {"title", "meta"}) {
    EXPECT_GT(list.rowFrame(key)->openness(), 0) << key;
    EXPECT_LT(list.rowFrame(key)->openness(), 1) << key;
  }
  finish(kSeoRowEaseMs);
  SeoCriterionBox& opened = *list.rowFrame("title");
  SeoCriterionBox& closed = *list.rowFrame("meta");
  EXPECT_FALSE(opened.running());
  EXPECT_EQ(opened.openness(), 1) << "the chevron has made its quarter turn";
  EXPECT_EQ(opened.shownBorder(), seoStatusColour(ui::SeoLevel::warning).withOpacity(0.45));
  EXPECT_EQ(opened.shownFill(), theme.codeBackground);
  EXPECT_EQ(closed.openness(), 0);
  EXPECT_EQ(closed.shownBorder(), theme.border);
  // A closed row has no fill, so only the alpha counts and not the colour behind it.
  EXPECT_EQ(closed.shownFill().a, 0);
}

}  // namespace
}  // namespace qv::editor
