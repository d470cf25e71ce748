// The video dialog in a real window: a pasted Short is named and framed upright, an unknown link
// keeps the dialog open with its reason, and a recognised one is saved.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <cstdlib>

#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_video_preview.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// The footer's button of that name (the title may carry the same words).
Gtk::Widget& button(Gtk::Widget* root, const std::string& name) {
  // Several widgets can share the name, so the cast decides: the first match that is a dialog
  // button wins, and a title with the same words is passed over.
  for (Gtk::Widget* found : test::findAllByName(root, name)) {
    if (dynamic_cast<ui::RichDialogButton*>(found) != nullptr) return *found;
  }
  ADD_FAILURE() << "no button " << name;
  // ADD_FAILURE records the miss but does not stop the test, and a reference cannot be null, so
  // the root stands in and the caller carries on with it.
  return *root;
}

class VideoDialogTest : public test::UiTest {
 protected:
  // Runs anew before each test body, so fonts and the light theme are in place before a test
  // builds its dialog.
  VideoDialogTest() {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
};

TEST_F(VideoDialogTest, APastedShortIsNamedAndAnUnknownLinkIsRefused) {
  // Kept apart from the result because an empty result looks the same whether the callback never
  // ran or ran with nothing.
  bool answered = false;
  std::optional<VideoDialogResult> result;
  auto* dialog = new VideoDialog(&window(), {}, ui::RichEditorTheme::of(ui::AppPalette::light()), std::nullopt, "",
                                 [&](std::optional<VideoDialogResult> r) {
                                   answered = true;
                                   result = std::move(r);
                                 });
  dialog->present();
  test::waitForFrame(*dialog);
  auto* source = dynamic_cast<Gtk::Entry*>(test::findByName(dialog, "Link video"));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(test::findByName(dialog, "Thư viện ảnh"), nullptr) << "no image library without a picker";
  // Ending in .mp4 is not enough: a bare file name is refused here, while the next test opens a
  // block whose source is a rooted path.
  ASSERT_TRUE(test::typeText(*source, "clip.mp4"));
  ASSERT_TRUE(test::click(button(dialog, "Chèn video")));
  test::waitForIdle();
  EXPECT_FALSE(answered);
  EXPECT_NE(test::findByText(dialog, "Chưa nhận ra link video — dán link YouTube, file .mp4 hoặc .m3u8"), nullptr);
  // Replaces the whole text, so the refused name does not stay in front of the link.
  source->set_text("https://youtube.com/shorts/abcdefghijk");
  test::waitForIdle();
  EXPECT_NE(test::findByText(dialog, "YouTube Shorts"), nullptr);
  // Read from the dialog's state before anything is saved: the upright ratio follows from the link
  // alone, as no ratio was chosen here.
  EXPECT_EQ(dialog->state().block.ratio, "9:16");
  EXPECT_TRUE(test::waitForDialogOpened(*dialog));
  EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath("editor-blocks-video-dialog-light")));
  ASSERT_TRUE(test::click(button(dialog, "Chèn video")));
  test::waitForIdle();
  // The order matters: the optional is looked into only once it is known to hold a value, and a
  // failed assertion leaves the test before the next line dereferences the block.
  ASSERT_TRUE(answered && result && result->block);
  EXPECT_TRUE(result->block->isShort);
}

TEST_F(VideoDialogTest, AFilePathHasTheFieldsWholeWidthWithItsKindBesideTheHeading) {
  VideoBlock existing;
  existing.kind = "mp4";
  existing.src = "/files/huong-dan-an-toan.mp4";
  existing.poster = "/files/kho-nui.png";
  for (const int width : {900, 600}) {
    SCOPED_TRACE(width);
    window().resize(width, 900);
    // A resize is only a request that takes effect later, so the dialog is built after the window
    // reports its new width.
    test::waitUntil([&] { return window().get_width() == width; });
    auto* dialog = new VideoDialog(&window(), {}, ui::RichEditorTheme::of(ui::AppPalette::light()), existing, "",
                                   [](std::optional<VideoDialogResult>) {});
    dialog->present();
    ASSERT_TRUE(test::waitForDialogOpened(*dialog));
    auto* source = dynamic_cast<Gtk::Entry*>(test::findByName(dialog, "Link video"));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->get_text(), "/files/huong-dan-an-toan.mp4");
    int textWidth = 0, textHeight = 0;
    // The layout measures the whole text, even a part scrolled out of the entry, so a path wider
    // than the field shows up in the comparison below.
    source->get_layout()->get_pixel_size(textWidth, textHeight);
    EXPECT_LT(textWidth, source->get_allocated_width()) << "the whole path is in view";
    Gtk::Widget* badge = test::findByText(dialog, "File video");
    ASSERT_NE(badge, nullptr);
    int badgeX = 0, badgeY = 0, sourceX = 0, sourceY = 0;
    // Both origins are put into the dialog's coordinates, since positions relative to different
    // parents could not be compared.
    badge->translate_coordinates(*dialog, 0, 0, badgeX, badgeY);
    source->translate_coordinates(*dialog, 0, 0, sourceX, sourceY);
    EXPECT_LT(badgeY + badge->get_allocated_height(), sourceY) << "the kind stands above the field, by its heading";
    delete dialog;
    test::waitForIdle();
  }
}

// The poster tile of the dialog's preview.
ui::RichVideoPreview* previewTile(Gtk::Widget* root) {
  // A search that finds nothing gives null through the cast as well, so callers assert on the
  // result before measuring it.
  return dynamic_cast<ui::RichVideoPreview*>(test::findEditorBlock(
      root, [](Gtk::Widget& widget) { return dynamic_cast<ui::RichVideoPreview*>(&widget) != nullptr; }));
}

TEST_F(VideoDialogTest, ThePreviewStandsBesideTheFieldsWhenTheWindowLeavesRoomElseAbove) {
  struct Case {
    int windowWidth;
    bool sideBySide;
    bool bodyFits;  // else the dialog is as tall as it may be and the body scrolls
    std::string suffix;
  };
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    // Installed before the dialog is built, and the palette passed to it below has the same
    // brightness.
    ui::installAppTheme(brightness);
    const std::string theme = brightness == ui::Brightness::light ? "light" : "dark";
    for (const Case& c : std::vector<Case>{{900, true, true, "-900"}, {600, false, false, "-600"}}) {
      SCOPED_TRACE(c.windowWidth);
      window().resize(c.windowWidth, 900);
      test::waitUntil([&] { return window().get_width() == c.windowWidth; });
      // The picker does nothing and never answers; it is there so that the dialog has one, unlike
      // in the other tests.
      auto* dialog = new VideoDialog(&window(), [](Gtk::Widget&, const std::string&, PickedImagesDone) {},
                                     ui::RichEditorTheme::of(ui::AppPalette::forBrightness(brightness)), std::nullopt,
                                     "Trả lời khách trong 30 giây", [](std::optional<VideoDialogResult>) {});
      dialog->present();
      test::waitForFrame(*dialog);
      auto* source = dynamic_cast<Gtk::Entry*>(test::findByName(dialog, "Link video"));
      ASSERT_NE(source, nullptr);
      ASSERT_TRUE(test::typeText(*source, "https://youtu.be/aqz-KE-bpKQ"));
      test::waitForIdle();
      ASSERT_TRUE(test::waitForDialogOpened(*dialog));
      // 20 px on both sides makes 40, so the limit is 860 in the 900 window and 560 in the 600
      // one.
      EXPECT_LE(dialog->get_width(), c.windowWidth - 40) << "the dialog keeps 20 px from the window's edges";
      Gtk::Widget* tile = previewTile(dialog);
      ASSERT_NE(tile, nullptr);
      int tileX = 0, tileY = 0, sourceX = 0, sourceY = 0;
      tile->translate_coordinates(*dialog, 0, 0, tileX, tileY);
      source->translate_coordinates(*dialog, 0, 0, sourceX, sourceY);
      // Beside means the tile's right edge ends before the field starts; above means its bottom
      // edge does.
      if (c.sideBySide) {
        EXPECT_LT(tileX + tile->get_allocated_width(), sourceX);
      } else {
        EXPECT_LT(tileY + tile->get_allocated_height(), sourceY);
      }
      EXPECT_NE(test::findByText(dialog, "YouTube"), nullptr) << "the detected source is named";
      if (c.bodyFits) {
        EXPECT_TRUE(test::waitUntil([&] {
          const test::DialogBodyHeights body = test::dialogBodyHeights(*dialog);
          return body.shown == body.needed;
        })) << "no band under the choices, nothing cut: "
            << test::dialogBodyHeights(*dialog).shown << " for " << test::dialogBodyHeights(*dialog).needed;
      } else {
        EXPECT_LT(test::dialogBodyHeights(*dialog).shown, test::dialogBodyHeights(*dialog).needed);
        EXPECT_EQ(dialog->get_height(), 760) << "as tall as it may be";
      }
      // It grew after it was shown, and still stands centred over the window, inside its edges.
      int windowX = 0, windowY = 0, dialogX = 0, dialogY = 0;
      window().get_position(windowX, windowY);
      // Polled because the position may lag behind the size. With a window 900 high and a dialog
      // of 760, the top belongs (900 - 760) / 2 = 70 below the window's; 1 px is allowed for
      // rounding. The lambda writes dialogY, which the checks after it reuse.
      EXPECT_TRUE(test::waitUntil([&] {
        dialog->get_position(dialogX, dialogY);
        return std::abs(dialogY - (windowY + (window().get_height() - dialog->get_height()) / 2)) <= 1;
      })) << dialogY << " for a dialog " << dialog->get_height() << " high over a window at " << windowY;
      EXPECT_GE(dialogY, windowY);
      EXPECT_LE(dialogY + dialog->get_height(), windowY + window().get_height());
      EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath("editor-blocks-video-dialog-" + theme + c.suffix)));
      delete dialog;
      test::waitForIdle();
    }
  }
  // The last round leaves the dark theme installed, and it is shared beyond this test, so light is
  // put back.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::editor
