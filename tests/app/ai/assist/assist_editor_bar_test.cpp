// The editor's AI side tab and command bar in a real window over a real rich editor: the scope
// line, a command typed and sent with Enter, the streamed preview drawn once per frame, applying
// in place of a selection that moved while the AI wrote, fences and scripts out of the answer,
// and inserting into an empty document. The AI itself is scripted: its answers come when told.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/ai/assist/editor/assist_editor_clean_html.h"
#include "app/ai/assist/editor/assist_editor_command_bar.h"
#include "app/ai/assist/editor/assist_editor_side_tabs.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findByName;
using qv::test::findByText;

// The AI the bar runs on: it records each request and answers when the test says.
struct ScriptedAi {
  // The two callbacks are stored and not called, so a test can act between the send and the
  // answer, as a user would while the AI writes.
  struct Request {
    std::string context, id, prompt;
    CliChunkHandler onPartial;
    AiJobDone done;
  };
  std::vector<Request> requests;
  // With nothing remembered, the first entry is the one in use: the tests expect "cli:claude" both
  // in the request and under the check mark of the menu.
  std::vector<AiChoice> entries = {{"cli:claude", "Claude Code", "Máy này", nullptr, std::nullopt},
                                   {"srv:p1", "OpenAI", "gpt-4o-mini", nullptr, std::nullopt}};
  // Written by the bar when an entry of the menu is chosen, and read back by it through
  // rememberedChoice.
  std::optional<std::string> remembered;

  // The callbacks capture this and read the members when called, so changes to entries made later
  // are seen. The object must stay in place and alive for as long as the bar may call them.
  EditorAiServices services() {
    EditorAiServices s;
    s.entries = [this] { return entries; };
    s.rememberedChoice = [this] { return remembered; };
    s.rememberChoice = [this](const std::string& id) { remembered = id; };
    s.run = [this](const std::string& context, const std::string& id, const std::string& prompt,
                   CliChunkHandler onPartial, AiJobDone done) {
      requests.push_back({context, id, prompt, std::move(onPartial), std::move(done)});
    };
    return s;
  }
  // Finishes the newest request, so a command must have been sent before: back() on an empty
  // vector is undefined. The AI name in the result is fixed, whichever entry was asked.
  void answer(const std::string& text) { requests.back().done({text, "OpenAI · gpt-4o-mini", std::nullopt}); }
};

// Searches depth first, testing a widget before its children, and returns the first of type W or
// null. A null root is allowed, so a search can start from a widget that isn't built yet.
template <class W>
W* first(Gtk::Widget* root) {
  if (!root) return nullptr;
  if (auto* found = dynamic_cast<W*>(root)) return found;
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (W* found = first<W>(child)) return found;
    }
  }
  return nullptr;
}

class EditorAiBarTest : public test::UiTest {
 protected:
  EditorAiBarTest() : test::UiTest(900, 700) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }

  // Loads the text, builds the side tabs on the same controller, hands their items and panel to
  // the editor and then clicks the AI tab, since the bar can't be found before that. A failed
  // ASSERT here leaves just this helper, not the test that called it.
  void open(const std::string& html) {
    controller_.loadHtml(html);
    EditorSideTabsOptions tabs;
    tabs.controller = &controller_;
    tabs.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    tabs.documentName = [] { return std::string("Báo giá"); };
    tabs.services = ai_.services();
    EditorSideTabs built = buildEditorSideTabs(std::move(tabs));
    editor::RichEditorOptions options;
    options.controller = &controller_;
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    options.extraItems = std::move(built.items);
    options.toolPanel = built.panel;
    // The copy is taken before options is moved into the editor. It keeps the same items and
    // panel, which the rebuild test passes in a second time.
    options_ = options;
    editor_ = Gtk::make_managed<editor::RichEditor>(std::move(options));
    show(*editor_);
    Gtk::Widget* tab = findByName(editor_, "AI");
    ASSERT_TRUE(tab);
    ASSERT_TRUE(test::click(*tab));
    ASSERT_TRUE(test::waitUntil([&] { return bar() != nullptr; }));
  }
  // Looks the bar up afresh on each call, so no test keeps a pointer to a widget that a rebuild of
  // the editor may have replaced.
  EditorAiCommandBar* bar() { return first<EditorAiCommandBar>(editor_); }
  void select(long start, long end) {
    controller_.documentController().updateSelection({start, end});
    // The scope label is read right after this helper, so the bar first gets an idle turn to take
    // in the new selection.
    test::waitForIdle();
  }
  // The button whose label reads text.
  ui::RichDialogButton* button(const std::string& text) {
    // The text belongs to a label inside the button, so the search climbs from that label through
    // its parents. Null means that the text isn't shown or isn't in such a button.
    for (Gtk::Widget* at = findByText(bar(), text); at; at = at->get_parent()) {
      if (auto* found = dynamic_cast<ui::RichDialogButton*>(at)) return found;
    }
    return nullptr;
  }

  editor::RichEditorController controller_;
  editor::RichEditorOptions options_;
  editor::RichEditor* editor_ = nullptr;
  ScriptedAi ai_;
};

TEST_F(EditorAiBarTest, ACommandOnASelectionReplacesTheSelectedWordsEvenAfterTypingBeforeThem) {
  open("<p>Xin chào các bạn thân mến</p>");
  EXPECT_EQ(bar()->scopeLabel().get_text(), "Áp dụng: toàn bộ tài liệu · bôi đen để chỉ sửa một đoạn");
  // "chào các bạn" runs from 4 up to 16, which is the 12 characters named in the label below.
  select(4, 16);
  EXPECT_EQ(bar()->scopeLabel().get_text(), "Áp dụng: đoạn đang bôi đen (12 ký tự)");

  ASSERT_TRUE(test::typeText(bar()->commandField(), "viết hoa"));
  ASSERT_TRUE(test::pressKey(bar()->commandField(), GDK_KEY_Return));
  test::waitForIdle();
  ASSERT_EQ(ai_.requests.size(), 1u);
  EXPECT_EQ(ai_.requests[0].id, "cli:claude");
  EXPECT_EQ(ai_.requests[0].context, "Tên tài liệu: Báo giá");
  // The prompt carries the selected words as HTML under a heading that names the scope, not the
  // whole document.
  EXPECT_EQ(ai_.requests[0].prompt,
            "YÊU CẦU: viết hoa\n\nNỘI DUNG (đoạn người dùng bôi đen):\n<p>chào các bạn</p>");
  EXPECT_FALSE(bar()->commandField().get_sensitive()) << "one command at a time";

  // The user types at the start of the document while the AI writes.
  controller_.documentController().updateSelection(richtext::TextSelection::collapsed(0));
  // Two characters typed at offset 0 shift the target from 4..16 to 6..18. The caret has also left
  // the selection, so replacing the right words depends on the range the bar took when the command
  // was sent.
  ASSERT_TRUE(test::typeText(editor_->view().textArea(), "Ồ "));
  ASSERT_EQ(controller_.plainText(), "Ồ Xin chào các bạn thân mến");

  // The answer comes in a code fence with a script after the paragraph. Both must be gone before
  // anything reaches the document.
  ai_.answer("```html\n<p>CHÀO CÁC BẠN</p><script>alert(1)</script>\n```");
  test::waitForIdle();
  screenshot("editor-ai-bar-light");
  ui::RichDialogButton* replace = button("Thay đoạn chọn");
  ASSERT_TRUE(replace);
  EXPECT_EQ(replace->kind(), ui::RichBtnKind::primary);
  ASSERT_TRUE(test::click(*replace));
  // The answer goes in as a line of its own, hence the break before " thân mến". Had the offsets
  // stayed at 4 and 16, the replacement would have eaten part of "Xin".
  EXPECT_EQ(controller_.plainText(), "Ồ Xin CHÀO CÁC BẠN\n thân mến");
  EXPECT_EQ(controller_.toHtml().find("script"), std::string::npos);
  EXPECT_EQ(bar()->commandField().get_text(), "") << "the field is emptied after applying";
}

TEST_F(EditorAiBarTest, AnEmptyDocumentIsFilledByInsertingAndAPresetGoesBelow) {
  open("");
  Gtk::Widget* preset = button("Viết lại mượt hơn");
  ASSERT_TRUE(preset);
  // A preset sends its command at once, with nothing typed in the field.
  ASSERT_TRUE(test::click(*preset));
  ASSERT_EQ(ai_.requests.size(), 1u);
  // An empty document is stated as "(trống)" in the prompt, so the content section is never blank.
  EXPECT_NE(ai_.requests[0].prompt.find("NỘI DUNG (toàn bộ tài liệu):\n(trống)"), std::string::npos);
  ai_.answer("# Tiêu đề\n\n- một\n- hai");
  test::waitForIdle();
  ui::RichDialogButton* primary = button("Chèn vào bài");
  ASSERT_TRUE(primary);
  // With no text to replace, inserting is offered as the main action.
  EXPECT_EQ(primary->kind(), ui::RichBtnKind::primary);
  ASSERT_TRUE(test::click(*primary));
  // The Markdown answer has become a heading and a list. They go below the empty first line, which
  // stays, and an empty paragraph follows because the insertion was after the last line.
  EXPECT_EQ(controller_.toHtml(), "<p><br></p><h1>Tiêu đề</h1><ul><li>một</li><li>hai</li></ul><p><br></p>");
}

TEST_F(EditorAiBarTest, AFastStreamIsDrawnOncePerFrameWithTheNewestText) {
  open("<p>Một đoạn</p>");
  ASSERT_TRUE(test::typeText(bar()->commandField(), "viết tiếp"));
  ASSERT_TRUE(test::pressKey(bar()->commandField(), GDK_KEY_Return));
  test::waitForIdle();
  ASSERT_EQ(ai_.requests.size(), 1u);
  // A further idle turn lets drawing caused by the send finish, so that the count taken next is a
  // steady base.
  test::waitForIdle();
  const int before = bar()->previewRenders();
  std::string text;
  for (int chunk = 0; chunk < 500; ++chunk) {
    text += "chữ ";
    // Each partial call passes the whole text so far, not just the new piece. Skipping the ones in
    // between therefore loses nothing.
    ai_.requests[0].onPartial(text);
  }
  ASSERT_TRUE(test::waitForFrame(*bar()));
  test::waitForIdle();
  // The loop never returns to the main loop, so no frame can come between the chunks. The limit of
  // 2 leaves room for one more redraw besides the expected one.
  EXPECT_LE(bar()->previewRenders() - before, 2) << "500 chunks in one turn draw once";
  EXPECT_TRUE(findByText(bar(), "AI đang viết…"));
  // The request was never finished, so the bar still shows that the AI is writing, and the preview
  // must match the last chunk and not the first one of the frame.
  EXPECT_EQ(bar()->state().previewHtml(), cleanAiHtml(text));
}

TEST_F(EditorAiBarTest, TheOpenBarSurvivesTheEditorBuildingItsSurfaceAgain) {
  open("<p>Một đoạn</p>");
  // The same options, with the same panel, are applied again while the bar is open.
  editor_->setOptions(options_);
  test::waitForIdle();
  ASSERT_TRUE(bar());
  ASSERT_TRUE(test::typeText(bar()->commandField(), "rút gọn"));
  ASSERT_TRUE(test::pressKey(bar()->commandField(), GDK_KEY_Return));
  test::waitForIdle();
  // Exactly one request shows that the bar still works after the rebuild and that Enter isn't
  // handled twice.
  EXPECT_EQ(ai_.requests.size(), 1u);
}

TEST_F(EditorAiBarTest, TheAiMenuShowsNamesOverTheirSecondLinesAndAChoiceRunsTheNextCommand) {
  open("<p>Một đoạn</p>");
  Gtk::Widget* choice = nullptr;
  for (Gtk::Widget* button : test::findAllByRole(bar(), ATK_ROLE_COMBO_BOX)) {
    // The role alone could match other drop-downs in the bar, so the widget name decides.
    if (button->get_name() == "editor-ai-choice") choice = button;
  }
  ASSERT_TRUE(choice);
  ASSERT_TRUE(test::click(*choice));
  ASSERT_TRUE(test::waitUntil([] { return test::findMenuItem("OpenAI") != nullptr; }));
  for (const AiChoice& entry : ai_.entries) {
    SCOPED_TRACE(entry.name);
    Gtk::Widget* item = test::findMenuItem(entry.name);
    ASSERT_TRUE(item);
    Gtk::Widget* name = findByText(item, entry.name);
    Gtk::Widget* detail = findByText(item, entry.detail);
    ASSERT_TRUE(name && detail) << "the name and its second line are texts of their own";
    // Both positions are converted to the coordinates of the menu item, as offsets within
    // different parents can't be compared.
    int nameX = 0, nameY = 0, detailX = 0, detailY = 0;
    name->translate_coordinates(*item, 0, 0, nameX, nameY);
    detail->translate_coordinates(*item, 0, 0, detailX, detailY);
    EXPECT_GE(detailY, nameY + name->get_allocated_height()) << "the second line stands under the name";
    // The check mark is present in each row and hidden through its opacity, so finding it proves
    // nothing; the opacity tells which entry is the current one.
    Gtk::Widget* check = findByText(item, ui::iconText(ui::glyph::check));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->get_opacity() > 0, entry.id == "cli:claude") << "the current AI is marked";
  }
  ASSERT_TRUE(test::click(*test::findMenuItem("OpenAI")));
  // The choice must reach rememberChoice as the entry's id, not as the name shown in the menu.
  ASSERT_TRUE(test::waitUntil([&] { return ai_.remembered == "srv:p1"; }));
  ASSERT_TRUE(bar());
  EXPECT_TRUE(findByText(bar(), "OpenAI")) << "the button names the choice";
  ASSERT_TRUE(test::typeText(bar()->commandField(), "rút gọn"));
  ASSERT_TRUE(test::pressKey(bar()->commandField(), GDK_KEY_Return));
  test::waitForIdle();
  ASSERT_EQ(ai_.requests.size(), 1u);
  EXPECT_EQ(ai_.requests[0].id, "srv:p1");
}

TEST_F(EditorAiBarTest, WithNoAiTheCommandReportsIt) {
  // Cleared before open(), so the bar finds no AI from the start. The command must then give a
  // message and never reach run.
  ai_.entries.clear();
  open("<p>Một</p>");
  ASSERT_TRUE(test::typeText(bar()->commandField(), "sửa"));
  ASSERT_TRUE(test::pressKey(bar()->commandField(), GDK_KEY_Return));
  test::waitForIdle();
  EXPECT_TRUE(ai_.requests.empty());
  EXPECT_TRUE(findByText(bar(), "Chưa có AI nào được kết nối — mở Kênh › AI & Ứng dụng để kết nối."));
}

TEST(CleanAiHtml, FencesGoMarkdownIsReadAndHtmlIsSanitised) {
  // Fences and outer white space are stripped, the onclick attribute goes while its paragraph and
  // the bold text stay, and Markdown becomes HTML with line breaks between the tags. An empty
  // answer stays empty, without an empty paragraph.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"```html\n<p>Một</p>\n```", "<p>Một</p>"},
      {"  <h2>A</h2><p onclick=\"x()\">B <strong>c</strong></p>  ", "<h2>A</h2><p>B <strong>c</strong></p>"},
      {"## Mục\n\n- một", "<h2>Mục</h2>\n<ul>\n<li>một</li>\n</ul>"},
      {"", ""},
  };
  for (const auto& [answer, expected] : cases) EXPECT_EQ(cleanAiHtml(answer), expected) << answer;
}

}  // namespace
}  // namespace qv::ai
