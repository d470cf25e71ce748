/*
 * Drives DocumentController from the outside: a document is built from Delta ops, changed by
 * edits, formats or undo, then compared as ops, plain text and selection. Offsets run over the
 * whole text with line ends counted, and a line's style sits on the op of its closing "\n". The
 * undo tests walk the history down to nothing, so they check where one step ends and the next
 * begins as well as what a step restores. Where elapsed time decides whether edits join, a
 * ManualClock is put in place first.
 */
#include "platform/richtext/richtext_document.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/clock/platform_clock.h"

namespace qv::richtext {
namespace {

using nlohmann::json;

DocumentController controllerOf(const char* ops) { return DocumentController(Delta::fromJson(json::parse(ops))); }

TEST(RichtextDocument, FormatsCharactersOrLinesByScope) {
  auto controller = controllerOf(R"([{"insert":"one\ntwo\nthree\n"}])");
  // Offsets here: "one" is 0 to 2 with its line end at 3, "two" is 4 to 6 with its end at 7,
  // "three" starts at 8. The range 2 to 5 therefore crosses the line end at 3, which must not
  // become bold.
  controller.formatText(2, 3, "bold", true);     // "e\nt": the line end stays plain
  // Length 0 still formats: "header" belongs to a line, so it lands on the line end at 7 although
  // nothing is selected.
  controller.formatText(5, 0, "header", 1);      // the caret's line
  // The range 1 to 6 covers neither line fully, yet both line ends, 3 and 7, get the list. The
  // bold set earlier has to survive, as it belongs to characters.
  controller.formatText(1, 5, "list", "bullet"); // lines one and two; the header gives way
  EXPECT_EQ(controller.document().toJson(), json::parse(R"([
    {"insert":"on"},{"insert":"e","attributes":{"bold":true}},{"insert":"\n","attributes":{"list":"bullet"}},
    {"insert":"t","attributes":{"bold":true}},{"insert":"wo"},{"insert":"\n","attributes":{"list":"bullet"}},
    {"insert":"three\n"}])"));
}

TEST(RichtextDocument, UndoesAndRedoesWithTheSelection) {
  auto controller = controllerOf(R"([{"insert":"ab\n"}])");
  controller.updateSelection(TextSelection::collapsed(1));
  // The last argument is the caret after the edit. Undo has to bring back the caret from before
  // it, 1, and redo this one, 2.
  controller.replaceText(1, 0, std::string("X"), TextSelection::collapsed(2));
  controller.formatText(0, 3, "italic", true);
  EXPECT_EQ(controller.plainText(), "aXb\n");
  controller.undo();
  controller.undo();
  EXPECT_EQ(controller.document().toJson(), json::parse(R"([{"insert":"ab\n"}])"));
  EXPECT_EQ(controller.selection(), TextSelection::collapsed(1));
  // Two undos empty the history, so the insert and the italic were two steps and the caret move at
  // the start was none.
  EXPECT_FALSE(controller.canUndo());
  controller.redo();
  EXPECT_EQ(controller.plainText(), "aXb\n");
  EXPECT_EQ(controller.selection(), TextSelection::collapsed(2));
}

// Ties revision() to lastChange(): an observer that is one revision behind can apply the change
// instead of reading the document again.
TEST(RichtextDocument, TellsWhichChangeMadeEachRevision) {
  auto controller = controllerOf(R"([{"insert":"ab\n"}])");
  const std::uint64_t start = controller.revision();
  controller.replaceText(1, 0, std::string("X"));
  EXPECT_EQ(controller.revision(), start + 1);
  ASSERT_TRUE(controller.lastChange().has_value());
  EXPECT_EQ(controller.lastChange()->toJson(), json::parse(R"([{"retain":1},{"insert":"X"}])"));
  controller.updateSelection(TextSelection::collapsed(2));
  EXPECT_EQ(controller.revision(), start + 1);  // a caret move changes no document
  controller.undo();
  EXPECT_EQ(controller.revision(), start + 2);
  // An undo reports the change that it applied, the inverse of the insert, and not the edit being
  // taken back.
  EXPECT_EQ(controller.lastChange()->toJson(), json::parse(R"([{"retain":1},{"delete":1}])"));
  controller.setDocument(Delta().insert("new\n"));
  EXPECT_EQ(controller.revision(), start + 3);
  // A document replaced as a whole has no change that leads to it, so lastChange() is empty and an
  // observer must reload.
  EXPECT_FALSE(controller.lastChange().has_value());
}

// Many small inverses applied in a row must give back the exact start. An offset wrong by one in a
// single inverse would show up in the final comparison, attributes included.
TEST(RichtextDocument, UndoAfterManySmallEditsOfALongDocumentRestoresIt) {
  Delta long_;
  for (int i = 0; i < 500; ++i) {
    long_.insert("đoạn " + std::to_string(i), i % 2 ? Attributes{{"bold", true}} : Attributes{});
    long_.insert("\n", i % 5 ? Attributes{} : Attributes{{"header", 2}});
  }
  DocumentController controller(long_, TextSelection::collapsed(3000));
  // The caret moves on with the text, 3000 to 3001 and so on, which makes this look like
  // continuous typing in the middle of the document.
  for (int i = 0; i < 30; ++i) controller.replaceText(3000 + i, 0, std::string("x"), TextSelection::collapsed(3001 + i));
  controller.replaceText(10, 4, Delta());
  // Italic is laid over bold and plain stretches alike. Its undo must remove the italic and leave
  // the earlier bold where it was.
  controller.formatText(100, 400, "italic", true);
  while (controller.canUndo()) controller.undo();
  EXPECT_EQ(controller.document(), long_);
}

// Which texts one undo after another leaves, for edits made with the clock driven by hand.
TEST(RichtextDocument, UndoTakesBackATypingBurstOrAGroupAsOneStep) {
  // One scripted edit of an empty document. afterEachUndo holds the plain text after the first
  // undo, the second and so on, down to an empty history, so its length is also the expected
  // number of steps.
  struct Case {
    const char* name;
    std::function<void(DocumentController&, ManualClock&)> edit;
    std::vector<std::string> afterEachUndo;
  };
  // Sends one edit per char, as a keyboard would, at wherever the caret is now. No selection is
  // passed, so the controller itself must carry the caret past the new character. The text has to
  // be ASCII, because a longer UTF-8 sequence would be cut into bytes.
  const auto type = [](DocumentController& document, const std::string& text) {
    for (char c : text) document.replaceText(document.selection().start(), 0, std::string(1, c));
  };
  // Deletes the character before the caret and reads the caret again each time, so the caller must
  // leave enough text in front of it.
  const auto backspace = [](DocumentController& document, int times) {
    for (int i = 0; i < times; ++i) document.replaceText(document.selection().start() - 1, 1, Delta());
  };
  // The texts show the rules. A gap of 1001 ms ends a burst while 900 ms does not, and two gaps of
  // 900 still make one step, so the gap is measured from the latest edit and not from the start of
  // the burst. Turning from typing to deleting, moving the caret, or setting a style at the caret
  // also ends it. A typed line end is a step of its own: "ab\ncd" takes three undos.
  const std::vector<Case> cases = {
      {"typing", [&](auto& d, auto&) { type(d, "hello world"); }, {"\n"}},
      {"typing then backspaces", [&](auto& d, auto&) { type(d, "abcd"); backspace(d, 2); }, {"abcd\n", "\n"}},
      {"a pause", [&](auto& d, auto& clock) { type(d, "ab"); clock.advance(1001); type(d, "cd"); }, {"ab\n", "\n"}},
      {"short pauses", [&](auto& d, auto& clock) { type(d, "ab"); clock.advance(900); type(d, "cd"); clock.advance(900); type(d, "e"); }, {"\n"}},
      {"a caret move",
       [&](auto& d, auto&) { type(d, "ab"); d.updateSelection(TextSelection::collapsed(1)); type(d, "X"); },
       {"ab\n", "\n"}},
      {"a waiting format",
       [&](auto& d, auto&) { type(d, "ab"); d.formatSelection("bold", true); type(d, "c"); },
       {"ab\n", "\n"}},
      {"a new line", [&](auto& d, auto&) { type(d, "ab\ncd"); }, {"ab\n\n", "ab\n", "\n"}},
      {"a group",
       [&](auto& d, auto&) {
         type(d, "ab");
         d.updateSelection(TextSelection::collapsed(0));
         {
           // Groups nest: closing the inner one must not end the step, which runs until the outer
           // one is gone. Both end at the closing brace, the inner first.
           const DocumentController::HistoryGroup outer(d);
           d.replaceText(0, 0, std::string("X"), TextSelection::collapsed(1));
           const DocumentController::HistoryGroup inner(d);
           d.formatText(0, 3, "bold", true);
           d.replaceText(3, 0, std::string("Y"), TextSelection::collapsed(4));
         }
         // Comes after the group and so makes a separate step. Undoing it changes no text, which
         // is why the first expected entry is still "XabY\n".
         d.formatText(0, 1, "italic", true);
       },
       {"XabY\n", "ab\n", "\n"}},
  };
  for (const Case& c : cases) {
    ManualClock clock;
    // Installed before the document exists and removed after it is gone, so no edit in the case
    // sees real time. Without advance() no time passes at all.
    const ScopedClock installed(clock);
    DocumentController document;
    c.edit(document, clock);
    std::vector<std::string> seen;
    while (document.canUndo()) {
      document.undo();
      seen.push_back(document.plainText());
    }
    EXPECT_EQ(seen, c.afterEachUndo) << c.name;
    while (document.canRedo()) document.redo();
    // Redoing the whole history must make it undoable again, whatever the steps were made of.
    EXPECT_EQ(document.canUndo(), !c.afterEachUndo.empty()) << c.name;
  }
}

// State kept outside the document can travel in its history: the caller makes the change itself
// and hands over how to undo and redo it.
TEST(RichtextDocument, AChangeBesideTheDocumentUndoesAndRedoesWithItsStep) {
  DocumentController document;
  document.replaceText(0, 0, std::string("ab"), TextSelection::collapsed(2));
  std::string beside = "old";
  std::vector<std::string> toldWith;
  // Notes what the outside value was at the moment of the call, which is how the order of callback
  // and notification is checked.
  document.addListener([&] { toldWith.push_back(beside); });
  {
    // Puts the outside change and the bold into one step, so a single undo must revert both.
    const DocumentController::HistoryGroup step(document);
    beside = "new";
    document.recordBesideChange([&] { beside = "old"; }, [&] { beside = "new"; });
    document.formatText(0, 2, "bold", true);
  }
  document.undo();
  EXPECT_EQ(beside, "old");
  EXPECT_EQ(document.document().ops().front().attributes.count("bold"), 0u);
  EXPECT_EQ(toldWith.back(), "old") << "the listeners hear of it with the document";
  // This takes back the typing, a step that holds no outside change, so "beside" has to stay
  // "old".
  document.undo();
  EXPECT_EQ(document.plainText(), "\n");
  EXPECT_EQ(beside, "old");
  document.redo();
  document.redo();
  EXPECT_EQ(beside, "new");
  EXPECT_EQ(document.document().ops().front().attributes.at("bold"), true);
  // Alone it is a step of its own, and a new change drops what could be redone.
  beside = "alone";
  document.recordBesideChange([&] { beside = "new"; }, [&] { beside = "alone"; });
  document.undo();
  EXPECT_EQ(beside, "new");
  // Undoing the step that stands alone must leave the document's own formatting as it was.
  EXPECT_EQ(document.document().ops().front().attributes.at("bold"), true);
  document.replaceText(0, 0, std::string("c"), TextSelection::collapsed(1));
  EXPECT_FALSE(document.canRedo());
}

TEST(RichtextDocument, SixHundredSeparateStepsAllUndo) {
  DocumentController document;
  // Even rounds centre the line and odd ones clear it with null, so no round repeats the one
  // before. The last, 599, clears it.
  for (int i = 0; i < 600; ++i) document.formatText(0, 0, "align", i % 2 ? json(nullptr) : json("center"));
  int undone = 0;
  for (; document.canUndo(); ++undone) document.undo();
  // All 600 steps must still be there, so the history may neither merge these formats nor drop old
  // ones at this size.
  EXPECT_EQ(undone, 600);
  EXPECT_EQ(document.document().toJson(), json::parse(R"([{"insert":"\n"}])"));
}

TEST(RichtextDocument, CarriesTheSelectionThroughAChange) {
  auto controller = controllerOf(R"([{"insert":"hello world\n"}])");
  controller.updateSelection({6, 11});
  // Inserting three characters at the start moves both ends by 3, from 6 and 11 to 9 and 14.
  controller.compose(Delta().insert(">> "));
  EXPECT_EQ(controller.selection(), (TextSelection{9, 14}));
  // Removes offsets 2 to 7, wholly in front of the selection, so both ends go back by 5.
  controller.compose(Delta().retain(2).remove(5));
  EXPECT_EQ(controller.selection(), (TextSelection{4, 9}));
}

TEST(RichtextDocument, PendingStyleAtACaretFormatsTheNextTypedText) {
  auto controller = controllerOf(R"([{"insert":"ab\n"}])");
  controller.updateSelection(TextSelection::collapsed(2));
  // Nothing is selected, so the style waits at the caret and shows in selectionStyle() before any
  // text carries it.
  controller.formatSelection("bold", true);
  EXPECT_EQ(controller.selectionStyle().at("bold"), true);
  controller.replaceText(2, 0, std::string("c"), TextSelection::collapsed(3));
  EXPECT_EQ(controller.document().toJson(),
            json::parse(R"([{"insert":"ab"},{"insert":"c","attributes":{"bold":true}},{"insert":"\n"}])"));
  // Typing goes on in the style of the text before the caret.
  controller.replaceText(3, 0, std::string("d"), TextSelection::collapsed(4));
  EXPECT_EQ(controller.document().ops()[1].text, "cd");
}

TEST(RichtextDocument, SelectionStyleKeepsWhatTheWholeRangeShares) {
  auto controller = controllerOf(R"([
    {"insert":"ab","attributes":{"bold":true,"color":"#f00"}},{"insert":"c","attributes":{"bold":true}},
    {"insert":"\n","attributes":{"align":"center"}},{"insert":"d","attributes":{"bold":true}},
    {"insert":"\n","attributes":{"align":"center","header":2}}])");
  controller.updateSelection({0, 5});
  // The range covers "abc", a line end and "d". Colour is dropped because "c" and "d" lack it, and
  // header because the first line does. The second line counts by its style although its end, at
  // 5, lies outside the range.
  EXPECT_EQ(controller.selectionStyle(), (Attributes{{"bold", true}, {"align", "center"}}));
  controller.updateSelection(TextSelection::collapsed(1));
  EXPECT_EQ(controller.selectionStyle(), (Attributes{{"bold", true}, {"color", "#f00"}, {"align", "center"}}));
}

TEST(RichtextDocument, CopiesIntoTheProcessRecordAndCuts) {
  auto controller = controllerOf(R"([{"insert":"a"},{"insert":"bc","attributes":{"bold":true}},{"insert":"\n"}])");
  controller.updateSelection({1, 3});
  // The argument true makes it a cut: the text is copied with its attributes and then removed.
  controller.copySelection(true);
  EXPECT_EQ(lastCopy().plainText, "bc");
  EXPECT_EQ(lastCopy().delta.toJson(), json::parse(R"([{"insert":"bc","attributes":{"bold":true}}])"));
  EXPECT_EQ(controller.plainText(), "a\n");
}

TEST(RichtextDocument, TellsListenersOfEveryChange) {
  auto controller = controllerOf(R"([{"insert":"\n"}])");
  int told = 0;
  const int id = controller.addListener([&] { ++told; });
  controller.replaceText(0, 0, std::string("x"));
  controller.updateSelection(TextSelection::collapsed(0));
  controller.removeListener(id);
  controller.replaceText(0, 0, std::string("y"));
  // The edit and the caret move count once apiece, and the edit after removeListener() not at all.
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace qv::richtext
