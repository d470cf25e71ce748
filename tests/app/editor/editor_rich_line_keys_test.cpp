// The editor's line keys in a real window with real keys and pointer presses (XTest): the tick of
// a to-do line's mark and its undo, the saved checklist read back, Tab in list items and out of
// the editor elsewhere, the markers typed at a line start, and Enter on an empty list item.
#include <gtest/gtest.h>

#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using richtext::Attributes;
using richtext::Delta;
using richtext::TextSelection;

Attributes listLine(const char* list) { return {{"list", list}}; }

class RichLineKeysTest : public test::UiTest {
 protected:
  RichLineKeysTest() {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  RichEditorView& open() {
    RichEditorOptions options;
    options.controller = &controller_;
    options.features = richFullFeatures();
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    view_ = std::make_unique<RichEditorView>(std::move(options));
    show(*view_);
    return *view_;
  }
  TextArea& area() { return view_->textArea(); }
  void caretAt(long at) {
    window().present();
    test::waitUntil([&] { return window().is_active(); });
    area().grab_focus();
    test::waitUntil([&] { return area().has_focus(); });
    controller_.documentController().updateSelection(TextSelection::collapsed(static_cast<std::size_t>(at)));
    test::waitForIdle();
  }
  // A primary-button click at a point of the text area, in its own coordinates.
  void clickAt(int x, int y) { ASSERT_TRUE(test::dragPointer(area(), x, y, x, y)); }
  // Where the mark of the line starting at offset is painted: just left of the line's text.
  std::pair<int, int> markOf(int offset) {
    Gdk::Rectangle first;
    area().get_iter_location(area().get_buffer()->get_iter_at_offset(offset), first);
    int x = 0, y = 0;
    area().buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, first.get_x(), first.get_y(), x, y);
    return {x - 12, y + first.get_height() / 2};
  }
  std::string ops() const { return controller_.documentController().document().toJson().dump(); }

  RichEditorController controller_;
  std::unique_ptr<RichEditorView> view_;
};

TEST_F(RichLineKeysTest, AClickOnAToDoMarkTicksItAndUndoUnticksIt) {
  controller_.documentController().setDocument(Delta().insert("todo").insert("\n", listLine("unchecked")));
  open();
  const Delta ticked = Delta().insert("todo").insert("\n", listLine("checked"));
  const std::string unticked = ops();
  // A press on the text itself only places the caret.
  const auto [markX, markY] = markOf(0);
  clickAt(markX + 30, markY);
  EXPECT_EQ(ops(), unticked);
  clickAt(markX, markY);
  EXPECT_EQ(ops(), ticked.toJson().dump());
  ASSERT_TRUE(test::pressKey(area(), GDK_KEY_z, GDK_CONTROL_MASK));
  EXPECT_EQ(ops(), unticked);
  clickAt(markX, markY);
  clickAt(markX, markY);
  EXPECT_EQ(ops(), unticked);
}

TEST_F(RichLineKeysTest, ATickedChecklistComesBackAsItselfAfterSavingAndReopening) {
  controller_.documentController().setDocument(
      Delta().insert("todo").insert("\n", listLine("unchecked")).insert("done").insert("\n", listLine("unchecked")));
  open();
  const auto [markX, markY] = markOf(5);
  clickAt(markX, markY);
  const std::string saved = controller_.toHtml();
  RichEditorController reopened;
  reopened.loadHtml(saved);
  EXPECT_EQ(reopened.documentController().document().toJson().dump(),
            Delta().insert("todo").insert("\n", listLine("unchecked")).insert("done").insert("\n", listLine("checked"))
                .toJson().dump())
      << saved;
}

TEST_F(RichLineKeysTest, TabIndentsAListItemAndShiftTabOutdentsIt) {
  controller_.documentController().setDocument(
      Delta().insert("a").insert("\n", listLine("bullet")).insert("b").insert("\n", listLine("bullet")));
  open();
  caretAt(3);
  ASSERT_TRUE(test::pressKey(area(), GDK_KEY_Tab));
  EXPECT_EQ(controller_.toHtml(), "<ul><li>a<ul><li>b</li></ul></li></ul>");
  EXPECT_TRUE(area().has_focus());
  ASSERT_TRUE(test::pressKey(area(), GDK_KEY_Tab, GDK_SHIFT_MASK));
  EXPECT_EQ(controller_.toHtml(), "<ul><li>a</li><li>b</li></ul>");
  EXPECT_TRUE(area().has_focus());
}

TEST_F(RichLineKeysTest, TabOutsideAListLeavesTheEditor) {
  controller_.documentController().setDocument(Delta().insert("plain\n"));
  open();
  caretAt(2);
  ASSERT_TRUE(area().has_focus());
  ASSERT_TRUE(test::pressKey(area(), GDK_KEY_Tab));
  EXPECT_FALSE(area().has_focus());
  EXPECT_EQ(controller_.toHtml(), "<p>plain</p>");
}

TEST_F(RichLineKeysTest, MarkersTypedAtALineStartFormatTheLine) {
  struct Case {
    const char* typed;
    const char* html;
  };
  const Case cases[] = {
      {"# Title", "<h1>Title</h1>"},
      {"### Part", "<h3>Part</h3>"},
      {"- item", "<ul><li>item</li></ul>"},
      {"1. first", "<ol><li>first</li></ol>"},
      // Not at the line start, or not a marker: typed as it is.
      {"a # b", "<p>a # b</p>"},
      {"1) x", "<p>1) x</p>"},
  };
  open();
  for (const Case& c : cases) {
    controller_.clear();
    caretAt(0);
    ASSERT_TRUE(test::typeText(area(), c.typed));
    EXPECT_EQ(controller_.toHtml(), c.html) << c.typed;
  }
}

TEST_F(RichLineKeysTest, EnterOnAnEmptyListItemEndsTheList) {
  open();
  caretAt(0);
  ASSERT_TRUE(test::typeText(area(), "- a"));
  ASSERT_TRUE(test::pressKey(area(), GDK_KEY_Return));
  EXPECT_EQ(ops(), Delta().insert("a").insert("\n", listLine("bullet")).insert("\n", listLine("bullet")).toJson().dump());
  ASSERT_TRUE(test::pressKey(area(), GDK_KEY_Return));
  ASSERT_TRUE(test::typeText(area(), "b"));
  EXPECT_EQ(controller_.toHtml(), "<ul><li>a</li></ul><p>b</p>");
}

}  // namespace
}  // namespace qv::editor
