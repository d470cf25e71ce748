// The HTML source as text: pretty printing, the variables offered and inserted, the replace as one
// edit, and the source dialog in a real window, clicked.
#include <gtest/gtest.h>

#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>

#include "app/editor/tools/editor_html_source.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// A break goes in only where another tag follows at once: a space or text after the closing tag
// prevents it, since a newline there would alter the text. Cells stay on one line, and the case of
// the tags is kept.
TEST(PrettyPrintHtml, BreaksAfterBlocksThatATagFollowsAtOnce) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<ul><li>a</li><li>b</li></ul><hr><p>c</p>", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<hr>\n<p>c</p>"},
      {"<P>a</P><P>b</P>", "<P>a</P>\n<P>b</P>"},
      {"<p>a</p> <p>b</p>", "<p>a</p> <p>b</p>"},
      {"<table class=\"t\"><tr><td>a</td><td>b</td></tr></table>",
       "<table class=\"t\">\n<tr>\n<td>a</td><td>b</td></tr>\n</table>"},
      {"<hr/><h2>x</h2>text", "<hr/>\n<h2>x</h2>text"},
      {"<p>a</p>", "<p>a</p>"},
  };
  for (const auto& [html, expected] : cases) EXPECT_EQ(prettyPrintHtml(html), expected) << html;
}

TEST(TemplateVariables, TheHostsComeFirstThenTheDocumentsTextOnly) {
  RichEditorController controller(std::string(
      "<p>Chào {{ customer.name }} và {{order.id}}, {{date}} {{order.id}}</p><p><a href=\"{{link.x}}\">x</a></p>"));
  const TemplateVariables host = {{"date", "Ngày"}, {"customer.name", "Tên khách"}};
  // The host's order and labels are kept, although the text names both variables in the other
  // order. order.id occurs twice but is listed once, with an empty label, and link.x is left out
  // because it stands only in an href.
  const TemplateVariables expected = {{"date", "Ngày"}, {"customer.name", "Tên khách"}, {"order.id", ""}};
  EXPECT_EQ(templateVariables(host, controller), expected);
  EXPECT_TRUE(templateVariables({}, RichEditorController(std::string("<p>none</p>"))).empty());
}

TEST(TemplateVariables, InsertingReplacesTheSelectionAndPutsTheCaretAfterTheBraces) {
  // The braces and name take 7 characters, so the caret ends at the selection's start plus 7: 6 +
  // 7 = 13 when "world" is replaced. A selection of -1 means none, and the variable goes before
  // the final newline, at 11 + 7 = 18.
  struct Case {
    richtext::TextSelection selection;
    std::string text;
    richtext::TextSelection after;
  } cases[] = {
      {{6, 11}, "Hello {{ten}}\n", richtext::TextSelection::collapsed(13)},
      {{0, 0}, "{{ten}}Hello world\n", richtext::TextSelection::collapsed(7)},
      {{-1, -1}, "Hello world{{ten}}\n", richtext::TextSelection::collapsed(18)},
  };
  for (const Case& c : cases) {
    richtext::DocumentController document(richtext::Delta().insert("Hello world\n"), c.selection);
    insertVariable(document, "ten");
    EXPECT_EQ(document.plainText(), c.text);
    EXPECT_EQ(document.selection(), c.after);
  }
}

TEST(ReplaceHtml, IsOneEditOfTheSameDocument) {
  RichEditorController controller(std::string("<p>một</p>"));
  richtext::DocumentController* document = &controller.documentController();
  controller.replaceHtml("<p>hai</p><p>ba</p>");
  // Whoever holds the document controller, such as a view or a listener, must still hold the right
  // one after a replace.
  EXPECT_EQ(&controller.documentController(), document);
  EXPECT_EQ(controller.plainText(), "hai\nba");
  document->undo();
  EXPECT_EQ(controller.plainText(), "một");
  // One undo empties the history, so the replace was a single step and loading the first content
  // was not a step at all.
  EXPECT_FALSE(document->canUndo());
}

class HtmlSourceTest : public test::UiTest {
 protected:
  HtmlSourceTest() : test::UiTest(1000, 780) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  // Opens the dialog as the editor does and then looks for it among the top-level windows.
  // Finished dialogs are skipped, because a test may open several in turn. On failure it returns
  // null, so callers assert on the result before using it.
  HtmlSourceDialog* openFlow(RichEditorController& controller) {
    // The flow needs a widget inside the window to start from; the label is made once and serves
    // later openings in the same test.
    if (!window().get_child()) show(*Gtk::make_managed<Gtk::Label>("editor"));
    openHtmlSource(*window().get_child(), controller, std::nullopt);
    test::waitForIdle();
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<HtmlSourceDialog*>(w); dialog && !dialog->finished()) {
        EXPECT_TRUE(test::waitForFrame(*dialog));
        return dialog;
      }
    }
    ADD_FAILURE() << "no source dialog";
    return nullptr;
  }
  // Finds a control by its name and clicks it. The ASSERT macros leave only this helper, not the
  // test that called it.
  void press(Gtk::Window& dialog, const std::string& name) {
    Gtk::Widget* target = test::findByName(&dialog, name);
    ASSERT_NE(target, nullptr) << name;
    ASSERT_TRUE(test::click(*target));
    test::waitForIdle();
  }
};

TEST_F(HtmlSourceTest, ApplyingWithoutAnEditChangesNothingAndAnEditIsOneUndoableChange) {
  RichEditorController controller(std::string("<p>một</p><p>hai</p>"));
  int changes = 0;
  Subscription listening = controller.listen([&] { ++changes; });
  HtmlSourceDialog* dialog = openFlow(controller);
  ASSERT_NE(dialog, nullptr);
  // The field starts with line breaks that toHtml does not have, so applying has to recognise the
  // pretty form as unchanged; comparing with the raw HTML would report an edit here.
  EXPECT_EQ(std::string(dialog->field().get_buffer()->get_text()), prettyPrintHtml(controller.toHtml()));
  press(*dialog, "Áp dụng");
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(controller.documentController().canUndo());

  dialog = openFlow(controller);
  ASSERT_NE(dialog, nullptr);
  // Blank lines around the source are no edit.
  dialog->field().get_buffer()->set_text("\n\n" + prettyPrintHtml(controller.toHtml()) + "\n  ");
  press(*dialog, "Áp dụng");
  EXPECT_EQ(changes, 0);

  dialog = openFlow(controller);
  ASSERT_NE(dialog, nullptr);
  auto buffer = dialog->field().get_buffer();
  buffer->place_cursor(buffer->begin());
  ASSERT_TRUE(test::click(dialog->field()));
  // The click gives the field focus but also moves the caret to the pointer, so the caret is put
  // back at the start before typing.
  buffer->place_cursor(buffer->begin());
  ASSERT_TRUE(test::typeText(dialog->field(), "<p>ba</p>"));
  test::waitForIdle();
  press(*dialog, "Áp dụng");
  EXPECT_EQ(controller.plainText(), "ba\nmột\nhai");
  // One undo must bring back both paragraphs, although the whole document was replaced.
  controller.documentController().undo();
  EXPECT_EQ(controller.plainText(), "một\nhai");
}

TEST_F(HtmlSourceTest, CancellingChangesNothing) {
  RichEditorController controller(std::string("<p>một</p>"));
  HtmlSourceDialog* dialog = openFlow(controller);
  ASSERT_NE(dialog, nullptr);
  // The text is changed first so that cancelling has something to discard.
  dialog->field().get_buffer()->set_text("<p>khác</p>");
  press(*dialog, "Huỷ");
  EXPECT_EQ(controller.plainText(), "một");
}

TEST_F(HtmlSourceTest, Screenshots) {
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    RichEditorController controller(std::string(
        "<h2>Báo cáo tháng</h2><p>Kính gửi {{customer.name}},</p><ul><li>Doanh thu tăng</li><li>Chi phí giảm</li></ul>"
        "<hr><p>Trân trọng.</p>"));
    HtmlSourceDialog* dialog = openFlow(controller);
    ASSERT_NE(dialog, nullptr);
    const std::string name = std::string("editor-source-") + (brightness == ui::Brightness::light ? "light" : "dark");
    EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath(name)));
    // Closing the dialog here lets the next theme's openFlow find its own dialog.
    press(*dialog, "Huỷ");
  }
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {
namespace {

TEST_F(HtmlSourceTest, TheVariablesMenuListsEachVariableAndInsertsTheChosenOne) {
  // Without variables there is no button at all, so callers must expect null.
  EXPECT_EQ(buildVariablesMenu({}, [](const std::string&) {}), nullptr);
  std::vector<std::string> inserted;
  Gtk::Widget* menu = buildVariablesMenu({{"date", "Ngày ký"}, {"order.id", ""}},
                                         [&](const std::string& name) { inserted.push_back(name); });
  ASSERT_NE(menu, nullptr);
  show(*menu);
  EXPECT_EQ(menu->get_tooltip_text(), "Chèn biến {{…}}");
  // The popup is a window of its own, so the items are searched from it and not from the button.
  // It is mapped only some time after the click, hence the wait.
  auto* popup = dynamic_cast<Gtk::MenuButton*>(menu)->get_popup();
  ASSERT_TRUE(test::click(*menu));
  ASSERT_TRUE(test::waitUntil([popup] { return popup->get_mapped(); }));
  ASSERT_TRUE(test::findByText(popup, "{{date}}"));
  ASSERT_TRUE(test::findByText(popup, "Ngày ký"));
  // An item is named with its braces, even when its label is empty, but the callback gets the bare
  // name.
  Gtk::Widget* order = test::findByName(popup, "{{order.id}}");
  ASSERT_NE(order, nullptr);
  ASSERT_TRUE(test::click(*order));
  test::waitForIdle();
  EXPECT_EQ(inserted, std::vector<std::string>{"order.id"});
}

}  // namespace
}  // namespace qv::editor
