// The find-and-replace dialog over a document, in real windows, typed into and clicked.
#include <gtest/gtest.h>

#include <gtkmm/checkbutton.h>

#include "app/editor/tools/editor_find_replace.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using richtext::Delta;
using richtext::DocumentController;
using richtext::TextSelection;

// The tests share the dialog pointer and the helpers. Buttons are found by their Vietnamese names,
// so a renamed label breaks the lookups here.
class FindReplaceTest : public test::UiTest {
 protected:
  FindReplaceTest() : test::UiTest(900, 640) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  void TearDown() override {
    // The pointer is dereferenced here, so it must be null or point to a dialog that still exists.
    // The screenshot test clears it for that reason.
    if (dialog_ && !dialog_->finished()) dialog_->finish(false);
    test::waitForIdle();
    test::UiTest::TearDown();
  }
  FindReplaceDialog& open(DocumentController& document) {
    // The window gets its content on the first call only, which lets a test open several dialogs
    // one after the other.
    if (!window().get_child()) show(*Gtk::make_managed<Gtk::Label>("editor"));
    dialog_ = new FindReplaceDialog(&window(), document, std::nullopt);
    // EXPECT is used because the function returns a value, and a failing ASSERT returns from a
    // void function. The helpers below are void and can use ASSERT, though it ends just the helper
    // and not the test.
    EXPECT_TRUE(test::waitForFrame(*dialog_));
    return *dialog_;
  }
  void press(const std::string& name) {
    Gtk::Widget* target = test::findByName(dialog_, name);
    ASSERT_NE(target, nullptr) << name;
    ASSERT_TRUE(test::click(*target)) << name;
    test::waitForIdle();
  }
  void typeInto(Gtk::Entry& field, const std::string& text) {
    ASSERT_TRUE(test::click(field));
    ASSERT_TRUE(test::typeText(field, text));
    test::waitForIdle();
  }
  FindReplaceDialog* dialog_ = nullptr;
};

TEST_F(FindReplaceTest, NextAndPreviousWrapAroundAndWholeWordSkipsLettersOfAnyScript) {
  // Offsets count characters, so "à" is one. Whole-word matches lie at 0, 8 and 17; the "an" at 12
  // is followed by an underscore and is skipped, which leaves 3 matches instead of 4.
  DocumentController document(Delta().insert("an bàn (an) an_1 an.\n"));
  FindReplaceDialog& dialog = open(document);
  typeInto(dialog.findField(), "an");
  press("Nguyên từ");
  struct Step {
    const char* button;
    TextSelection selection;
    const char* status;
  };
  // "Trước" before any match goes to the last; "Tiếp" after the last goes to the first.
  const std::vector<Step> steps = {{"Trước", {17, 19}, "3 / 3"}, {"Tiếp", {0, 2}, "1 / 3"},
                                   {"Tiếp", {8, 10}, "2 / 3"}, {"Trước", {0, 2}, "1 / 3"},
                                   {"Trước", {17, 19}, "3 / 3"}, {"Tiếp", {0, 2}, "1 / 3"}};
  for (const Step& step : steps) {
    press(step.button);
    EXPECT_EQ(document.selection(), step.selection) << step.button << " " << step.status;
    EXPECT_EQ(dialog.status(), step.status);
    EXPECT_TRUE(test::findByText(&dialog, step.status));
  }
  // Editing the query forgets the current match and the note.
  typeInto(dialog.findField(), "x");
  // A current index of -1 means no match is chosen. The note about finding nothing appears only
  // once a search button is pressed.
  EXPECT_EQ(dialog.current(), -1);
  EXPECT_EQ(dialog.status(), "");
  press("Tiếp");
  EXPECT_EQ(dialog.status(), "Không tìm thấy");
}

TEST_F(FindReplaceTest, AnEmptyQueryReportsNothingAndACaselessQueryFindsOtherCases) {
  DocumentController document(Delta().insert("Đà nẵng, đà lạt\n"));
  FindReplaceDialog& dialog = open(document);
  // With an empty query neither button leaves a note, not even the one for no matches.
  press("Tiếp");
  EXPECT_EQ(dialog.status(), "");
  press("Thay tất cả");
  EXPECT_EQ(dialog.status(), "");
  typeInto(dialog.findField(), "Đà");
  press("Tiếp");
  press("Tiếp");
  EXPECT_EQ(document.selection(), (TextSelection{9, 11}));
  EXPECT_EQ(dialog.status(), "2 / 2");
  // With case respected only the "Đà" at 0 counts, so the search moves on from the selection at 9
  // and reports 1 of 1.
  press("Phân biệt hoa thường");
  press("Tiếp");
  EXPECT_EQ(dialog.status(), "1 / 1");
}

// Offsets count the Kelvin sign as one character, so the match is 1 to 2 although it fills three
// bytes; replacing by bytes would damage the text.
TEST_F(FindReplaceTest, ReplacingCoversTheTextOfTheMatchKeepsItsStyleAndSelectsTheNext) {
  // The Kelvin sign matches "k" without case and is three bytes long.
  DocumentController document(Delta().insert("x").insert("\u212A", {{"bold", true}}).insert("y k k\n"));
  FindReplaceDialog& dialog = open(document);
  typeInto(dialog.findField(), "k");
  typeInto(dialog.replaceField(), "zz");
  // Without a current match "Thay" replaces nothing and selects the first.
  press("Thay");
  EXPECT_EQ(document.plainText(), "x\u212Ay k k\n");
  EXPECT_EQ(document.selection(), (TextSelection{1, 2}));
  press("Thay");
  EXPECT_EQ(document.plainText(), "xzzy k k\n");
  EXPECT_EQ(document.document(), Delta().insert("x").insert("zz", {{"bold", true}}).insert("y k k\n"));
  // The replacement is one character longer than the match, so the next "k" moves from 4 to 5. Two
  // matches remain, hence "1 / 2".
  EXPECT_EQ(document.selection(), (TextSelection{5, 6}));
  EXPECT_EQ(dialog.status(), "1 / 2");
}

// The first replacement adds a character, which moves the second match from 3 to 4. The result is
// right only if that shift is taken into account.
TEST_F(FindReplaceTest, ReplaceAllReplacesEachMatchFoundOnceAsOneUndoableEdit) {
  DocumentController document(Delta().insert("an an bàn\n"));
  FindReplaceDialog& dialog = open(document);
  typeInto(dialog.findField(), "an");
  typeInto(dialog.replaceField(), "ban");
  press("Nguyên từ");
  press("Thay tất cả");
  EXPECT_EQ(document.plainText(), "ban ban bàn\n");
  EXPECT_EQ(dialog.status(), "Đã thay 2 chỗ");
  EXPECT_EQ(dialog.current(), -1);
  // One undo must bring back both places, so the replacements have to reach the history as a
  // single step.
  document.undo();
  EXPECT_EQ(document.plainText(), "an an bàn\n");
}

// The replace field stays but is insensitive, while the two replace buttons are absent altogether.
// Searching still works, so the find field has the focus.
TEST_F(FindReplaceTest, AReadOnlyDocumentOffersNoReplacing) {
  DocumentController document(Delta().insert("an\n"));
  document.setReadOnly(true);
  FindReplaceDialog& dialog = open(document);
  EXPECT_FALSE(dialog.replaceField().is_sensitive());
  EXPECT_EQ(test::findByName(&dialog, "Thay"), nullptr);
  EXPECT_EQ(test::findByName(&dialog, "Thay tất cả"), nullptr);
  EXPECT_TRUE(dialog.findField().is_focus());
}

// The limit is 80 characters: 80 are taken and 81 give nothing. A selection made backwards, 11 to
// 6, gives the same word as 6 to 11. An empty selection, or one that crosses a line end, gives an
// empty query.
TEST(FindReplaceInitialQuery, TakesAShortOneLineSelectionOnly) {
  const std::string line81(81, 'a');
  struct Case {
    std::string text;
    TextSelection selection;
    std::string expected;
  } cases[] = {
      {"hello world\n", {6, 11}, "world"},
      {"hello world\n", {11, 6}, "world"},
      {"hello world\n", {3, 3}, ""},
      {"one\ntwo\n", {1, 6}, ""},
      {line81 + "\n", {0, 81}, ""},
      {line81 + "\n", {0, 80}, std::string(80, 'a')},
  };
  for (const Case& c : cases) {
    DocumentController document(Delta().insert(c.text), c.selection);
    EXPECT_EQ(FindReplaceDialog::initialQuery(document), c.expected) << c.text;
  }
}

TEST_F(FindReplaceTest, Screenshots) {
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme is set before the dialog is built. The last round leaves the dark one installed,
    // and the fixture's constructor sets the light one again for the next test.
    ui::installAppTheme(brightness);
    DocumentController document(Delta().insert("Báo cáo tháng: doanh thu tháng tăng\n"), TextSelection{15, 20});
    FindReplaceDialog& dialog = open(document);
    press("Tiếp");
    const std::string name = std::string("editor-findreplace-") + (brightness == ui::Brightness::light ? "light" : "dark");
    EXPECT_TRUE(test::saveScreenshot(dialog, test::screenshotPath(name)));
    // The document lives for one round of the loop, so the dialog that refers to it must be
    // finished before the round ends.
    dialog.finish(false);
    test::waitForIdle();
    dialog_ = nullptr;
  }
}

}  // namespace
}  // namespace qv::editor
