// The format commands on a document: toggles, always-set formats, clearing, indentation, the
// soft line break, and the view actions tied to features.
#include <gtest/gtest.h>

#include "app/editor/view/editor_rich_commands.h"
#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {
namespace {

using richtext::TextSelection;

// One row: the HTML loaded, the selection as base and extent in document offsets, the commands in
// running order, and the HTML left at the end.
struct Case {
  std::string html;
  TextSelection selection;
  std::vector<std::string> commands;
  std::string expected;
};

// A new controller for each row keeps formats and undo steps from leaking between rows. The
// selection is set once, so a later command works on whatever the earlier one left selected.
std::string run(const Case& c) {
  RichEditorController controller(c.html);
  auto& document = controller.documentController();
  document.updateSelection(c.selection);
  for (const std::string& command : c.commands) runFormatCommand(document, false, command, {});
  return controller.toHtml();
}

TEST(RichFormatCommands, ChangeTheSelectionAsTheirTableSays) {
  // A line end takes one offset: in the row with two blocks, ab is 0 to 2 and cd 3 to 5, so {1, 5}
  // touches both lines and clear resets the heading it only partly covers. One indent is worth
  // 40px, so two in and one out leave 40px.
  const std::vector<Case> cases = {
      {"<h2>ab</h2>", {1, 1}, {"h2"}, "<p>ab</p>"},
      {"<h2>ab</h2>", {1, 1}, {"p"}, "<p>ab</p>"},
      {"<p>ab</p>", {1, 1}, {"p"}, "<p>ab</p>"},
      {"<p>ab</p>", {0, 2}, {"sup", "sub"}, "<p><sub>ab</sub></p>"},
      {"<p>ab</p>", {0, 2}, {"sub", "sub"}, "<p>ab</p>"},
      {"<p>ab</p>", {1, 1}, {"center", "center"}, "<p>ab</p>"},
      {"<p style=\"text-align:center\">ab</p>", {1, 1}, {"left"}, "<p>ab</p>"},
      {"<h1>ab</h1>", {1, 1}, {"right"}, "<h1 style=\"text-align:right\">ab</h1>"},
      {"<p>ab</p>", {1, 1}, {"ol"}, "<ol><li>ab</li></ol>"},
      {"<ol><li>ab</li></ol>", {1, 1}, {"ul"}, "<ul><li>ab</li></ul>"},
      {"<p>ab</p>", {1, 1}, {"quote", "quote"}, "<p>ab</p>"},
      {"<p>ab</p>", {1, 1}, {"indent", "indent", "outdent"}, "<p style=\"margin-left:40px\">ab</p>"},
      {"<p>ab</p>", {1, 1}, {"outdent"}, "<p>ab</p>"},
      {"<h1>ab</h1><p><strong>cd</strong></p>", {1, 5}, {"clear"}, "<p>ab</p><p>cd</p>"},
      {"<p>ab</p>", {0, 2}, {"nothing", "h7", "h"}, "<p>ab</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c), c.expected) << c.html << " " << c.commands.front();
}

TEST(RichFormatCommands, ASoftBreakReplacesTheSelection) {
  RichEditorController controller("<p>abcd</p>");
  auto& document = controller.documentController();
  document.updateSelection({1, 3});
  // The break is U+2028, three bytes in UTF-8 but one document offset, so the caret goes from 1 to
  // 2.
  insertSoftLineBreak(document);
  // The literal is split before d because d is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(document.plainText(), "a\xE2\x80\xA8" "d\n");
  EXPECT_EQ(document.selection(), TextSelection::collapsed(2));
  EXPECT_EQ(controller.toHtml(), "<p>a<br>d</p>");
  document.updateSelection({-1, -1});
  insertSoftLineBreak(document);
  EXPECT_EQ(document.plainText(), "a\xE2\x80\xA8" "d\n");
}

TEST(RichFormatCommands, ViewActionsRunOnlyWhenGivenAndNeverReadOnly) {
  RichEditorController controller("<p>ab</p>");
  auto& document = controller.documentController();
  std::vector<std::string> ran;
  RichCommandActions actions;
  actions.video = [&] { ran.push_back("video"); };
  actions.shortcuts = [&] { ran.push_back("keys"); };
  // cta, full and replace have no action set here; calling an empty std::function throws, so they
  // must be passed over.
  for (const char* command : {"video", "cta", "full", "replace", "keys"}) runFormatCommand(document, false, command, actions);
  EXPECT_EQ(ran, (std::vector<std::string>{"video", "keys"}));
  document.updateSelection({0, 2});
  // keys has an action and still does not run with the read-only argument true, so the count stays
  // at the two from before.
  for (const char* command : {"keys", "strike", "h1"}) runFormatCommand(document, true, command, actions);
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(controller.toHtml(), "<p>ab</p>");
}

}  // namespace
}  // namespace qv::editor
