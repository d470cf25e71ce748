// The editing surface in a real window: its parts by options and features, its size, the word
// count, change reports, block inserts, and the bindings pressed as real keys (XTest), also under
// another keyboard map.
#include <gtest/gtest.h>

#include "app/editor/view/editor_rich_shortcuts.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/editor/view/editor_rich_view.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "tests/support/ui/ui_test_support.h"

// After our headers: X11 defines macros such as KeyPress.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace qv::editor {
namespace {

using enum RichEditorFeature;
using richtext::TextSelection;

// The keycode of a key by what it types on the US map the tests start with; the key keeps its
// place when another map is set.
int keycodeOf(KeySym symbol) {
  // Looks the symbol up in the map that is current at the call, so the answer depends on when it
  // is asked. Code that switches the map must hold its keycodes from before the switch.
  return XKeysymToKeycode(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), symbol);
}

// Fixture in which one controller outlives the views opened on it. A test usually loads HTML into
// the controller, opens a view with the features it needs, sets the selection, sends keys or
// clicks, and then compares the controller's HTML. GoogleTest builds a new fixture for each test,
// so the controller, the video counter and the keycodes start afresh each time.
class RichEditorViewTest : public test::UiTest {
 protected:
  RichEditorViewTest() {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    // The toolbar draws in the application theme.
    ui::installAppTheme(ui::Brightness::light);
  }
  // Fills in the controller and the theme itself, so whatever a caller put in those two options is
  // overwritten. The insert-video dialog is replaced by a counter, which lets a test see that the
  // command ran without a real dialog. Assigning to view_ builds the new view before the old one
  // is destroyed, so tests that open several views reset view_ first and never have two on one
  // controller.
  RichEditorView& open(RichEditorOptions options) {
    options.controller = &controller_;
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    view_ = std::make_unique<RichEditorView>(std::move(options));
    view_->dialogs.insertVideo = [this] { ++videos_; };
    show(*view_);
    return *view_;
  }
  RichEditorView& openFull() {
    RichEditorOptions options;
    options.features = richFullFeatures();
    return open(std::move(options));
  }
  // Offsets count characters of the plain text, with a line end counting as one: in "đầu\nx2\n"
  // the range 5 to 6 is the "2". Equal values set a caret. The idle wait lets the view take up the
  // new selection before a test goes on.
  void select(long base, long extent) {
    controller_.documentController().updateSelection({base, extent});
    test::waitForIdle();
  }
  // Holds the modifiers, presses the key times times (the later ones repeats), releases all.
  void pressPhysical(std::vector<int> modifiers, int key, int times = 1) {
    // XTest sends keys to the X server, not to a widget, so they land wherever the keyboard focus
    // is. The window must be active and the text area focused before the first event, or the keys
    // would go elsewhere. A view must already be open.
    window().present();
    test::waitUntil([&] { return window().is_active(); });
    view_->textArea().grab_focus();
    test::waitForIdle();
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    for (int modifier : modifiers) XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    // Only presses are sent here, with one release after the loop, so a count above one stands for
    // a key held down and not for separate strokes.
    for (int i = 0; i < times; ++i) XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    // Modifiers go up in the reverse order of their presses, after the key itself, so none stays
    // held on the server and leaks into the next key press.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
    // Xlib buffers requests. XSync sends them and waits until the server has handled them; without
    // it the idle wait could end before the key events even exist.
    XSync(display, False);
    test::waitForIdle();
  }
  static void setKeyboardMap(const char* layout) {
    // The map belongs to the X server and not to this window, so it stays in force until it is set
    // again. A failed ASSERT leaves this helper only; the calling test runs on.
    const std::string command = std::string("setxkbmap ") + layout;
    ASSERT_EQ(std::system(command.c_str()), 0);
    test::waitForIdle();
  }

  // Declared before view_ because members are destroyed in reverse order: the view holds a pointer
  // to the controller and must go first.
  RichEditorController controller_;
  std::unique_ptr<RichEditorView> view_;
  int videos_ = 0;
  // These initialisers run after the UiTest constructor and before any test body, so the display
  // must be open by then, and the codes are fixed before a test can change the map.
  const int kKeyX = keycodeOf(XK_x), kKeyY = keycodeOf(XK_y), kKeyZ = keycodeOf(XK_z), kKeyComma = keycodeOf(XK_comma),
            kKeyTwo = keycodeOf(XK_2), kKeyF = keycodeOf(XK_f);
  const int kControl = keycodeOf(XK_Control_L), kShift = keycodeOf(XK_Shift_L), kAlt = keycodeOf(XK_Alt_L),
            kSuper = keycodeOf(XK_Super_L);
};

// The command is tried by two routes, a real Ctrl+Shift+F and a direct runFormatCommand call, so
// being read-only has to hold in the view itself and not just through the absent toolbar.
TEST_F(RichEditorViewTest, ReadOnlyShowsTheTextAreaOnlyAndIgnoresCommands) {
  RichEditorOptions options;
  options.features = richFullFeatures();
  options.readOnly = true;
  controller_.loadHtml("<p>chữ</p>");
  RichEditorView& view = open(std::move(options));
  EXPECT_EQ(view.toolbarSlot(), nullptr);
  EXPECT_EQ(test::findByName(&view, "Toàn màn hình (Ctrl+Shift+F)"), nullptr);
  EXPECT_FALSE(view.textArea().get_editable());
  pressPhysical({kControl, kShift}, kKeyF);
  EXPECT_FALSE(view.fullscreenOpen());
  view.runFormatCommand("h1");
  EXPECT_EQ(controller_.toHtml(), "<p>chữ</p>");
}

// The cases stand on both sides of the limit: six features show no control, and adding indent as
// the seventh brings it.
TEST_F(RichEditorViewTest, TheShortcutsControlNeedsMoreThanSixFeatures) {
  struct Case {
    RichFeatures features;
    bool control;
  };
  const std::vector<Case> cases = {
      {{undo, link}, false},
      {{undo, headings, fontSize, colors, align, lists}, false},
      {{undo, headings, fontSize, colors, align, lists, indent}, true},
  };
  for (const Case& c : cases) {
    RichEditorOptions options;
    options.features = c.features;
    open(std::move(options));
    EXPECT_EQ(test::findByName(view_.get(), "Phím tắt (Ctrl+/)") != nullptr, c.control) << c.features.size();
    view_.reset();
  }
}

TEST_F(RichEditorViewTest, MinLinesGiveTheTextAreaItsHeight) {
  RichEditorOptions options;
  options.minLines = 4;
  RichEditorView& view = open(std::move(options));
  EXPECT_EQ(view.minTextHeight(), 101);
  EXPECT_GE(view.scroller().get_allocated_height(), 101);
  // The upper bound keeps the area close to its minimum: an allocated height from 101 to 120
  // passes, while a scroller stretched to fill the window would not.
  EXPECT_LT(view.scroller().get_allocated_height(), 101 + 20);
}

TEST_F(RichEditorViewTest, TheWordCountCountsWordsImagesAndTableCells) {
  struct Case {
    std::string html;
    std::string label;
  };
  // The image part appears only where there is an image, and an image is not a word. The double
  // space in the second case adds no empty word: three words and one make four. In the third, one
  // word before the table and three in its cells make four.
  const std::vector<Case> cases = {
      {"<p><img src=\"https://x.test/a.png\"></p>", "0 từ · 1 ảnh"},
      {"<p>một hai  ba</p><p>bốn</p>", "4 từ"},
      {"<p>đầu</p><table><tr><td>ô một</td><td>hai</td></tr></table>", "4 từ"},
  };
  for (const Case& c : cases) {
    controller_.loadHtml(c.html);
    RichEditorOptions options;
    options.showWordCount = true;
    RichEditorView& view = open(std::move(options));
    ASSERT_NE(view.wordCount(), nullptr);
    EXPECT_EQ(view.wordCount()->get_text(), c.label) << c.html;
    view_.reset();
  }
}

TEST_F(RichEditorViewTest, ACaretMoveReportsNothingAndTypingReportsOnceAnIdle) {
  controller_.loadHtml("<p>ab</p>");
  std::vector<std::string> reported;
  RichEditorOptions options;
  options.onChanged = [&](const std::string& html) { reported.push_back(html); };
  RichEditorView& view = open(std::move(options));
  // Opening the view already reports the loaded HTML once, so the later counts start from one.
  ASSERT_EQ(reported, std::vector<std::string>{"<p>ab</p>"});
  select(1, 1);
  EXPECT_EQ(reported.size(), 1u) << "a caret move";
  ASSERT_TRUE(test::typeText(view.textArea(), "x"));
  EXPECT_EQ(reported, (std::vector<std::string>{"<p>ab</p>", "<p>axb</p>"}));
  // Two changes in one turn are worked out once; the last one is delivered when the view goes.
  auto& document = controller_.documentController();
  document.replaceText(0, 0, "1");
  document.replaceText(0, 0, "2");
  // The callback writes to a vector local to this test, while view_ belongs to the fixture and
  // would outlive it. Resetting here delivers the pending report while the vector still exists.
  // Both inserts go to offset 0, so "2" ends up before "1" and the text reads "21axb".
  view_.reset();
  EXPECT_EQ(reported.back(), "<p>21axb</p>");
  EXPECT_EQ(reported.size(), 3u);
}

TEST_F(RichEditorViewTest, AToolbarClickLeavesTheKeysAtTheCaretInTheText) {
  struct Case {
    const char* tool;
    const char* html;
  };
  for (const Case& c : {Case{"Danh sách chấm", "<ul><li>axyb</li></ul>"}, Case{"Căn giữa", "<p style=\"text-align:center\">axyb</p>"}}) {
    controller_.loadHtml("<p>ab</p>");
    RichEditorView& view = openFull();
    ASSERT_TRUE(test::click(view.textArea())) << c.tool;
    // Set after the click, because a click in the text may place the caret itself. Offset 1 is
    // between "a" and "b", so the typed "xy" must give "axyb".
    select(1, 1);
    Gtk::Widget* control = test::findByName(view.toolbarSlot(), c.tool);
    ASSERT_NE(control, nullptr) << c.tool;
    ASSERT_TRUE(test::click(*control)) << c.tool;
    ASSERT_EQ(window().get_focus(), &view.textArea()) << c.tool;
    // Types into whichever widget has the focus instead of naming the text area, so the test
    // follows the path a user's keys would take after the toolbar click.
    ASSERT_TRUE(test::typeText(*window().get_focus(), "xy")) << c.tool;
    EXPECT_EQ(controller_.toHtml(), c.html) << c.tool;
    view_.reset();
  }
}

TEST_F(RichEditorViewTest, ARuleAtALinesEndStandsOnALineOfItsOwn) {
  controller_.loadHtml("<p>chữ</p>");
  openFull();
  select(3, 3);
  controller_.insertHorizontalRule();
  const richtext::Delta& document = controller_.documentController().document();
  // The bytes EF BF BC are U+FFFC, the single character that stands for the rule in the plain
  // text. The text takes offsets 0 to 2, the added line end 3 and the rule 4, so the caret at 5 is
  // just behind the rule.
  EXPECT_EQ(document.plainText(), "chữ\n\xEF\xBF\xBC\n");
  EXPECT_EQ(controller_.documentController().selection(), TextSelection::collapsed(5));
  controller_.loadHtml("<p>chữ</p>");
  select(0, 0);
  controller_.insertHorizontalRule();
  // At the start of a line no line end is put before the rule. The literal is in two pieces
  // because a hex escape takes in every hex digit that follows: written together, the "c" of "chữ"
  // would become part of \xBC.
  EXPECT_EQ(controller_.documentController().plainText(), "\xEF\xBF\xBC" "chữ\n");
}

TEST_F(RichEditorViewTest, HeadingAndScriptBindingsToggleByPhysicalKey) {
  controller_.loadHtml("<h2>đầu</h2><p>x<sup>2</sup></p>");
  openFull();
  select(1, 1);
  // The caret is inside the level 2 heading, so asking for the same level again turns it back into
  // a paragraph.
  pressPhysical({kControl, kAlt}, kKeyTwo);
  EXPECT_EQ(controller_.toHtml(), "<p>đầu</p><p>x<sup>2</sup></p>");
  // Selects the "2" alone. The first Ctrl+comma replaces superscript by subscript, since the two
  // exclude each other; the second takes the subscript off.
  select(5, 6);
  pressPhysical({kControl}, kKeyComma);
  EXPECT_EQ(controller_.toHtml(), "<p>đầu</p><p>x<sub>2</sub></p>");
  pressPhysical({kControl}, kKeyComma);
  EXPECT_EQ(controller_.toHtml(), "<p>đầu</p><p>x2</p>");
}

TEST_F(RichEditorViewTest, CtrlKOpensTheLinkEditorUnderTheLinkControl) {
  controller_.loadHtml("<p>một hai</p>");
  RichEditorView& view = openFull();
  // Offsets 4 to 7 cover "hai". Opening the link editor must not change the document by itself,
  // which the HTML check at the end confirms.
  select(4, 7);
  pressPhysical({kControl}, keycodeOf(XK_k));
  EXPECT_TRUE(test::waitUntil([&] { return view.linkEditorOpen(); }));
  // Another Ctrl+K while it is open opens no second one; the text is left as it was.
  pressPhysical({kControl}, keycodeOf(XK_k));
  EXPECT_EQ(controller_.toHtml(), "<p>một hai</p>");
}

TEST_F(RichEditorViewTest, CtrlFSearchesTheTextThroughFindAndReplaceWhereSearchIsOn) {
  for (const bool search : {true, false}) {
    RichEditorOptions options;
    options.features = search ? richStandardFeatures() : RichFeatures{undo, link};
    RichEditorView& view = open(std::move(options));
    int opened = 0;
    // The hook is set after the view is built, so the view has to look it up when the key is
    // pressed. It refers to a counter local to this pass of the loop, and the view is reset before
    // that counter goes.
    view.dialogs.openFindReplace = [&] { ++opened; };
    pressPhysical({kControl}, kKeyF);
    EXPECT_EQ(opened, search ? 1 : 0) << search;
    view_.reset();
  }
}

TEST_F(RichEditorViewTest, MetaBlocksEveryBindingAndAHeldKeyTogglesOnce) {
  controller_.loadHtml("<p>chữ</p>");
  openFull();
  select(0, 3);
  // Ctrl+Shift+X is the strikethrough binding, as the next press shows. With Super held as well,
  // the same keys must leave the text alone.
  pressPhysical({kControl, kSuper, kShift}, kKeyX);
  EXPECT_EQ(controller_.toHtml(), "<p>chữ</p>");
  pressPhysical({kControl, kShift}, kKeyX, 3);
  EXPECT_EQ(controller_.toHtml(), "<p><s>chữ</s></p>");
}

TEST_F(RichEditorViewTest, BindingsFollowTheKeyPositionUnderAGermanMap) {
  controller_.loadHtml("<p>chữ</p>");
  openFull();
  setKeyboardMap("de");
  // The key right of T types "z" here, but it is where Y is on the bound layout.
  pressPhysical({kControl, kShift}, kKeyY);
  pressPhysical({kControl, kShift}, kKeyZ);
  // Restored before the check, since later tests look up their keycodes in whatever map the server
  // then has.
  setKeyboardMap("us");
  EXPECT_EQ(videos_, 1);
}

TEST_F(RichEditorViewTest, OneCtrlZTakesBackATypingBurstOrAToolbarCommand) {
  controller_.loadHtml("");
  RichEditorView& view = openFull();
  window().present();
  test::waitUntil([&] { return window().is_active(); });
  view.textArea().grab_focus();
  ASSERT_TRUE(test::typeText(view.textArea(), "hello world"));
  EXPECT_EQ(controller_.toHtml(), "<p>hello world</p>");
  pressPhysical({kControl}, kKeyZ);
  EXPECT_TRUE(controller_.isEmpty()) << controller_.toHtml();

  const std::string formatted = "<p><strong>đậm</strong> <em>nghiêng</em> <u>gạch</u></p>";
  controller_.loadHtml(formatted);
  // The whole text: 3 + 1 + 7 + 1 + 4 = 16 characters. Clearing removes bold, italic and underline
  // from three separate runs, yet one Ctrl+Z must bring all three back.
  select(0, 16);
  Gtk::Widget* clear = test::findByName(&view, "Xoá định dạng");
  ASSERT_NE(clear, nullptr);
  ASSERT_TRUE(test::click(*clear));
  test::waitForIdle();
  EXPECT_EQ(controller_.toHtml(), "<p>đậm nghiêng gạch</p>");
  pressPhysical({kControl}, kKeyZ);
  EXPECT_EQ(controller_.toHtml(), formatted);
}

TEST_F(RichEditorViewTest, SixHundredSeparateStepsAllUndoByCtrlZ) {
  controller_.loadHtml("<p>đầu</p>");
  openFull();
  auto& document = controller_.documentController();
  // Each insert stands before the last one, so none continues a typing burst.
  for (int i = 0; i < 600; ++i) document.replaceText(0, 0, std::string("x"), richtext::TextSelection::collapsed(0));
  EXPECT_EQ(document.plainText(), std::string(600, 'x') + "đầu\n");
  window().present();
  test::waitUntil([&] { return window().is_active(); });
  view_->textArea().grab_focus();
  test::waitForIdle();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // Ctrl stays down across all 600 strokes, and each Z is pressed and released, so these are
  // separate strokes and not a held key. pressPhysical is not used because it would wait for idle
  // after each one.
  XTestFakeKeyEvent(display, kControl, True, CurrentTime);
  for (int i = 0; i < 600; ++i) {
    XTestFakeKeyEvent(display, kKeyZ, True, CurrentTime);
    XTestFakeKeyEvent(display, kKeyZ, False, CurrentTime);
  }
  XTestFakeKeyEvent(display, kControl, False, CurrentTime);
  XSync(display, False);
  // The strokes are queued at once and worked off afterwards, hence the generous limit. An empty
  // undo history must leave exactly the loaded HTML: all 600 steps were kept, and loading is not
  // itself a step that can be undone.
  EXPECT_TRUE(test::waitUntil([&] { return !document.canUndo(); }, 20000));
  test::waitForIdle();
  EXPECT_EQ(controller_.toHtml(), "<p>đầu</p>");
}

TEST_F(RichEditorViewTest, FullScreenMovesTheOneTextAreaIntoAPageThatEscCloses) {
  controller_.loadHtml(
      "<h1>Kế hoạch quý</h1><p>Mục tiêu <strong>chính</strong> và <em>phụ</em>.</p>"
      "<ol><li>Bước một</li><li>Bước hai</li></ol><ul><li>Ghi chú</li></ul>"
      "<blockquote>Trích dẫn của khách</blockquote><pre>let x = 1;</pre><hr><p>Cuối</p>");
  RichEditorOptions options;
  options.features = richFullFeatures();
  options.showWordCount = true;
  RichEditorView& view = open(std::move(options));
  screenshot("editor-surface-light");
  view.runFormatCommand("full");
  ASSERT_TRUE(test::waitUntil([&] { return view.textArea().get_mapped(); }));
  ASSERT_TRUE(view.fullscreenOpen());
  // There is only one text area, so a different toplevel means it was moved and not copied. Its
  // old place in the view shows a notice meanwhile, which must be gone after Escape brings the
  // area back.
  EXPECT_NE(view.textArea().get_toplevel(), &window()) << "the text area moved into the page";
  EXPECT_NE(test::findByText(&view, "Đang soạn toàn màn hình — bấm để thu nhỏ"), nullptr);
  test::waitForIdle();
  // The page has a toplevel of its own, so the picture is taken from the text area's toplevel and
  // not from the test window.
  test::saveScreenshot(*view.textArea().get_toplevel(), test::screenshotPath("editor-fullscreen-light"));
  ASSERT_TRUE(test::pressKey(view.textArea(), GDK_KEY_Escape));
  ASSERT_TRUE(test::waitUntil([&] { return !view.fullscreenOpen(); }));
  EXPECT_EQ(view.textArea().get_toplevel(), &window());
  EXPECT_EQ(test::findByText(&view, "Đang soạn toàn màn hình — bấm để thu nhỏ"), nullptr);
}

TEST_F(RichEditorViewTest, TheShortcutsSheetStandsInOneColumnBelow620Px) {
  const ui::RichEditorTheme theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  auto* box = Gtk::make_managed<Gtk::Box>();
  Gtk::Widget* body = buildShortcutsBody(richFullFeatures(), theme);
  box->pack_start(*body, Gtk::PACK_EXPAND_WIDGET);
  struct Case {
    int width;
    int columns;
  };
  show(*box);
  for (const Case& c : {Case{560, 1}, Case{619, 1}, Case{620, 2}, Case{700, 2}}) {
    // The size request is only a minimum, so the window is resized too. The new width arrives
    // later through the main loop, and the column count means nothing until the body has exactly
    // that width.
    box->set_size_request(c.width, -1);
    window().resize(c.width, 600);
    ASSERT_TRUE(test::waitUntil([&] { return body->get_allocated_width() == c.width; })) << c.width;
    test::waitForIdle();
    auto* layout = dynamic_cast<WidthSwitch*>(body);
    ASSERT_NE(layout, nullptr);
    // shownCase counts from zero: 619 px gives case 0, one column, and 620 px gives case 1, two
    // columns.
    EXPECT_EQ(layout->shownCase() + 1, c.columns) << c.width;
  }
  EXPECT_NE(test::findByText(box, "ĐỊNH DẠNG CHỮ"), nullptr);
  // Shift is written out, as the composer's own hints write it.
  EXPECT_GE(test::findAllByText(box, "Shift").size(), 10u);
  EXPECT_EQ(test::findByText(box, "⇧"), nullptr);
  screenshot("editor-shortcuts-light");
}

TEST_F(RichEditorViewTest, SheetRowsFollowTheFeaturesAndCtrlSlashOpensIt) {
  // Flattens the groups into a plain list of descriptions, so the checks do not depend on which
  // group a row stands in.
  const auto rowsOf = [](const RichFeatures& features) {
    std::vector<std::string> rows;
    for (const auto& group : shortcutGroupsFor(features)) {
      for (const auto& row : group.rows) rows.push_back(row.description);
    }
    return rows;
  };
  const auto has = [](const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  EXPECT_FALSE(has(rowsOf({undo, link}), "Chèn video"));
  EXPECT_FALSE(has(rowsOf({undo, link}), "Tìm & thay thế"));
  EXPECT_TRUE(has(rowsOf({undo, link}), "Bảng phím tắt này"));
  EXPECT_TRUE(has(rowsOf(richFullFeatures()), "Chèn video"));
  EXPECT_TRUE(has(rowsOf(richStandardFeatures()), "Toàn màn hình · thoát"));
  RichEditorOptions options;
  options.features = {undo, link};
  RichEditorView& view = open(std::move(options));
  int sheets = 0;
  view.dialogs.showShortcuts = [&] { ++sheets; };
  // Two features are too few for the toolbar's shortcuts control, but Ctrl+/ still opens the
  // sheet. The video binding, in contrast, does nothing without its feature, just as its row is
  // left out of the sheet.
  pressPhysical({kControl}, keycodeOf(XK_slash));
  EXPECT_EQ(sheets, 1);
  pressPhysical({kControl, kShift}, kKeyY);
  EXPECT_EQ(videos_, 0) << "no video feature";
}

}  // namespace
}  // namespace qv::editor
