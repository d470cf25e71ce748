// An article with a table, a video and a block of buttons in a real editor window, photographed
// in both themes at the three window widths, with a table cell being edited.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/editor/blocks/editor_blocks_table.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// Takes pictures of a sample article in the editor, one for each block, theme and window width.
// The article is read once from disk, and each width gets its own controller and view, which are
// torn down before the next. A table cell is clicked before the pictures are taken, so the table
// shows its editing look, and each block is scrolled into view by the name of its widget.
std::string demoArticle() {
  std::ifstream file(QV_DEMO_ARTICLE);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Gtk::Widget* findBlock(Gtk::Widget* root, const std::string& name) {
  return test::findEditorBlock(root, [&name](Gtk::Widget& widget) { return widget.get_name() == name; });
}

class EditorBlocksScreens : public test::UiTest {
 protected:
  EditorBlocksScreens() : test::UiTest(1320, 900) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }
};

TEST_F(EditorBlocksScreens, AnArticleWithItsBlocks) {
  const std::string article = demoArticle();
  // A file that can't be opened reads as an empty string, so this stops the test before it
  // photographs an empty editor.
  ASSERT_NE(article.find("wc-video"), std::string::npos);
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    const std::string theme = brightness == ui::Brightness::light ? "light" : "dark";
    // A new editor at each width: blocks follow the width of the text they stand in.
    for (const int width : {1320, 900, 600}) {
      window().resize(width, 900);
      // The window system applies a new size later, so the view isn't built until the width is
      // really there.
      test::waitUntil([&] { return window().get_width() == width; });
      RichEditorController controller(article);
      RichEditorOptions options;
      options.controller = &controller;
      options.theme = ui::RichEditorTheme::of(brightness == ui::Brightness::light ? ui::AppPalette::light()
                                                                                  : ui::AppPalette::dark());
      options.features = richFullFeatures();
      options.expand = true;
      auto view = std::make_unique<RichEditorView>(std::move(options));
      show(*view);
      window().present();
      test::waitUntil([&] { return window().is_active(); });
      test::waitForIdle();
      auto* table = dynamic_cast<RichTableEmbedView*>(findBlock(view.get(), "rich-table"));
      ASSERT_NE(table, nullptr);
      ASSERT_TRUE(test::click(*table->cellEditor(1, 1)));
      test::waitForIdle();
      // The tool strip grows over time and pushes the content below it down; a picture or a scroll
      // position taken earlier would be off.
      ASSERT_TRUE(test::waitUntil([&] { return test::stripSettled(table->toolbarFrame()); }));
      // The widest window has no suffix, while 600 gives "-600", so the widths don't overwrite one
      // another's pictures.
      const std::string suffix = width == 1320 ? "" : "-" + std::to_string(width);
      for (const auto& [block, name] : std::vector<std::pair<std::string, std::string>>{
               {"table", "rich-table"}, {"video", "video-block"}, {"cta", "cta-block"}}) {
        // Each picture starts a little above its block.
        Gtk::Widget* shown = findBlock(view.get(), name);
        ASSERT_NE(shown, nullptr) << name;
        int x = 0, y = 0;
        shown->translate_coordinates(view->textArea(), 0, 0, x, y);
        auto adjustment = view->scroller().get_vadjustment();
        // The block's place is measured from the visible top, so the present scroll is added to
        // it: scrolled to 300 with the block at 500, the new value is 300 + 500 - 120 = 680. It is
        // kept from going below zero for a block near the start.
        adjustment->set_value(std::max(0.0, adjustment->get_value() + y - 120));
        test::waitForIdle();
        EXPECT_TRUE(test::saveScreenshot(window(), test::screenshotPath("editor-blocks-" + block + "-" + theme + suffix)));
      }
      // The view leaves the window and is destroyed while its controller still lives, then the
      // controller is disposed.
      window().remove();
      view.reset();
      controller.dispose();
      test::waitForIdle();
    }
  }
  // The theme is shared by the whole process, so tests that run later find the light one again.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::editor
