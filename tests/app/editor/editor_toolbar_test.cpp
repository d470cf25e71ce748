// The formatting toolbar over a document in a real window: which controls and separators a
// feature set gives, and what clicking them does to the selection.
#include <gtest/gtest.h>

#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>

#include "app/editor/tools/editor_toolbar.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using richtext::Delta;
using richtext::DocumentController;

// Drives the formatting toolbar with clicks and menu activations and checks the result in the
// document's Delta. Toolbar and test share one DocumentController: the test sets the text and
// selection, a control changes them, and after an idle wait the whole document is compared. The
// fixture owns its controller as a member, while the toolbars are managed widgets held by the
// window. TearDown therefore empties the window and drains idle work before the members are
// destroyed.
class ToolbarTest : public test::UiTest {
 protected:
  ToolbarTest() : test::UiTest(1100, 200) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  // The toolbars go before the documents they listen to.
  void TearDown() override {
    // The screenshot test empties the window itself, so there may be no child left to remove here.
    if (window().get_child()) window().remove();
    test::waitForIdle();
    test::UiTest::TearDown();
  }
  DocumentController document{Delta().insert("chữ\n")};
};

// These four stand in each expected layout, even for an empty feature set, so the cases spell out
// only what is added around them.
const std::vector<std::string> kInline = {"Đậm (Ctrl+B)", "Nghiêng (Ctrl+I)", "Gạch chân (Ctrl+U)", "Gạch ngang"};

// Flattens the parts in order: {"Cỡ chữ", "|"} followed by kInline gives six names, the size
// control, a separator and the four inline ones.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(ToolbarTest, SeparatorsStandOnlyBetweenNonEmptyGroups) {
  struct Case {
    std::set<std::string> features;
    std::vector<std::string> expected;
  };
  // A "|" stands for a separator. With undo and clearFormat the groups between them are absent and
  // leave no doubled bar, and no expected list starts or ends with one.
  const std::vector<Case> cases = {
      {{}, kInline},
      {{"fontSize"}, joined({{"Cỡ chữ", "|"}, kInline})},
      {{"undo", "fontSize"}, joined({{"Hoàn tác (Ctrl+Z)", "Làm lại (Ctrl+Shift+Z)", "|", "Cỡ chữ", "|"}, kInline})},
      {{"undo", "clearFormat"},
       joined({{"Hoàn tác (Ctrl+Z)", "Làm lại (Ctrl+Shift+Z)", "|"}, kInline, {"|", "Xoá định dạng"}})},
      {{"align", "quote"}, joined({kInline, {"|", "Căn trái", "Căn giữa", "Căn phải", "Căn đều", "|", "Trích dẫn"}})},
  };
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  std::vector<RichEditorToolbar*> bars;
  for (const Case& c : cases) {
    bars.push_back(Gtk::make_managed<RichEditorToolbar>(document, RichToolbarOptions{c.features, {}, {}, {}, {}}));
    column->pack_start(*bars.back(), false, false);
  }
  show(*column);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(bars[i]->layoutNames(), cases[i].expected) << i;
}

TEST_F(ToolbarTest, ClicksFormatTheSelectionAndTheDefaultSizeRemovesTheAttribute) {
  document.setDocument(Delta().insert("Xin chào\n"));
  // The range 0 to 3 covers "Xin". It is not set again below, so the second click on bold meets
  // the same word and takes the attribute off.
  document.updateSelection({0, 3});
  auto* bar = Gtk::make_managed<RichEditorToolbar>(
      document, RichToolbarOptions{{"undo", "fontSize", "lists"}, {}, {}, {}, {}});
  show(*bar);
  Gtk::Widget* bold = test::findByName(bar, "Đậm (Ctrl+B)");
  ASSERT_NE(bold, nullptr);
  ASSERT_TRUE(test::click(*bold));
  test::waitForIdle();
  EXPECT_EQ(document.document(), Delta().insert("Xin", {{"bold", true}}).insert(" chào\n"));
  ASSERT_TRUE(test::click(*bold));
  test::waitForIdle();
  EXPECT_EQ(document.document(), Delta().insert("Xin chào\n"));

  // The size is set on the document directly, so that the menu's default item has something to
  // remove. The expected result has no size attribute at all, not one that holds the default
  // value.
  document.formatSelection("size", "18");
  auto* size = dynamic_cast<Gtk::MenuButton*>(test::findByName(bar, "Cỡ chữ"));
  ASSERT_NE(size, nullptr);
  // activate() runs the item's action without opening the popup. If no label matched, the size
  // would stay and the comparison below would fail.
  for (Gtk::Widget* item : size->get_popup()->get_children()) {
    if (dynamic_cast<Gtk::MenuItem*>(item)->get_label() == "Mặc định") dynamic_cast<Gtk::MenuItem*>(item)->activate();
  }
  test::waitForIdle();
  EXPECT_EQ(document.document(), Delta().insert("Xin chào\n"));

  ASSERT_TRUE(test::click(*test::findByName(bar, "Danh sách chấm")));
  test::waitForIdle();
  // A list belongs to the line, so its attribute lands on the newline and the text splits into two
  // inserts, although only "Xin" is selected.
  EXPECT_EQ(document.document(), Delta().insert("Xin chào").insert("\n", {{"list", "bullet"}}));
  ASSERT_TRUE(test::click(*test::findByName(bar, "Hoàn tác (Ctrl+Z)")));
  test::waitForIdle();
  EXPECT_EQ(document.document(), Delta().insert("Xin chào\n"));
}

TEST_F(ToolbarTest, TheParagraphStyleMenuNamesTheHeadingsInWords) {
  // An empty selection is enough here, because a heading applies to the whole line: the attribute
  // ends up on the newline after "chữ".
  document.updateSelection({0, 0});
  auto* bar = Gtk::make_managed<RichEditorToolbar>(document, RichToolbarOptions{{"headings"}, {}, {}, {}, {}});
  show(*bar);
  auto* style = dynamic_cast<Gtk::MenuButton*>(test::findByName(bar, "Kiểu đoạn: tiêu đề H1–H5"));
  ASSERT_NE(style, nullptr);
  std::vector<std::string> labels;
  Gtk::MenuItem* second = nullptr;
  for (Gtk::Widget* child : style->get_popup()->get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(child);
    labels.push_back(item->get_label());
    if (item->get_label() == "Tiêu đề 2") second = item;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Đoạn văn", "Tiêu đề 1", "Tiêu đề 2", "Tiêu đề 3", "Tiêu đề 4",
                                              "Tiêu đề 5"}));
  EXPECT_NE(test::findByText(bar, "Đoạn văn"), nullptr);
  ASSERT_NE(second, nullptr);
  second->activate();
  test::waitForIdle();
  EXPECT_EQ(document.document(), Delta().insert("chữ").insert("\n", {{"header", 2}}));
  // The button's caption follows the document, from "Đoạn văn" before the activation to the
  // heading's words after it.
  EXPECT_NE(test::findByText(bar, "Tiêu đề 2"), nullptr);
  EXPECT_EQ(test::findByText(bar, "H2"), nullptr);
}

TEST_F(ToolbarTest, Screenshots) {
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    // This document hides the fixture's and lives for one pass of the loop only. The window must
    // be emptied at the end of the pass, while the document still exists, because the toolbar
    // listens to it.
    DocumentController document(Delta().insert("Xin", {{"bold", true}}).insert(" chào\n"), richtext::TextSelection{0, 2});
    auto* bar = Gtk::make_managed<RichEditorToolbar>(
        document, RichToolbarOptions{{"undo", "headings", "fontSize", "fontFamily", "script", "colors", "align", "lists",
                                      "checklist", "indent", "quote", "code", "link", "clearFormat", "search"},
                                     {}, {}, [](Gtk::Widget&) {}, [] {}});
    show(*bar);
    EXPECT_TRUE(test::saveScreenshot(window(), test::screenshotPath(std::string("editor-toolbar-") +
                                                                   (brightness == ui::Brightness::light ? "light" : "dark"))));
    window().remove();
    test::waitForIdle();
  }
}

}  // namespace
}  // namespace qv::editor
