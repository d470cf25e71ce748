// The video dialog in a real window: a pasted Short is named and framed upright, an unknown link
// keeps the dialog open with its reason, and a recognised one is saved.
#include <gtest/gtest.h>

#include <gtkmm/entry.h>

#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// The footer's button of that name (the title may carry the same words).
Gtk::Widget& button(Gtk::Widget* root, const std::string& name) {
  for (Gtk::Widget* found : test::findAllByName(root, name)) {
    if (dynamic_cast<ui::RichDialogButton*>(found) != nullptr) return *found;
  }
  ADD_FAILURE() << "no button " << name;
  return *root;
}

class VideoDialogTest : public test::UiTest {
 protected:
  VideoDialogTest() {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
};

TEST_F(VideoDialogTest, APastedShortIsNamedAndAnUnknownLinkIsRefused) {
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
  ASSERT_TRUE(test::typeText(*source, "clip.mp4"));
  ASSERT_TRUE(test::click(button(dialog, "Chèn video")));
  test::waitForIdle();
  EXPECT_FALSE(answered);
  EXPECT_NE(test::findByText(dialog, "Chưa nhận ra link video — dán link YouTube, file .mp4 hoặc .m3u8"), nullptr);
  source->set_text("https://youtube.com/shorts/abcdefghijk");
  test::waitForIdle();
  EXPECT_NE(test::findByText(dialog, "YouTube Shorts"), nullptr);
  EXPECT_EQ(dialog->state().block.ratio, "9:16");
  EXPECT_TRUE(test::waitForDialogOpened(*dialog));
  EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath("editor-blocks-video-dialog-light")));
  ASSERT_TRUE(test::click(button(dialog, "Chèn video")));
  test::waitForIdle();
  ASSERT_TRUE(answered && result && result->block);
  EXPECT_TRUE(result->block->isShort);
}

}  // namespace
}  // namespace qv::editor
