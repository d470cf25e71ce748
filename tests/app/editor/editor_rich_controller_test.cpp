/*
 * Exercises RichEditorController from stored HTML in to HTML out, with the document, the picture
 * data and the table registry in between. Short tests load HTML or edit through
 * documentController(), then compare the ops, plainText() and toHtml(). A group in the middle
 * gives the constructor a text of more than 260,000 bytes; the document then holds just the head
 * until the rest arrives through the GLib main loop, which pumpUntil() turns by hand. Table tests
 * go through richTableRegistry(), which outlives a controller, and the upload test sets a fake
 * uploader that answers at once.
 */
#include "app/editor/view/editor_rich_controller.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/editor/html/editor_html_table.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {
namespace {

using nlohmann::json;
using richtext::Delta;
using richtext::TextSelection;

TEST(RichEditorController, StartsWithOneEmptyLine) {
  RichEditorController controller;
  // An empty document still holds one line end, which neither plainText() nor toHtml() gives back.
  EXPECT_EQ(controller.documentController().document().toJson(), json::parse(R"([{"insert":"\n"}])"));
  EXPECT_TRUE(controller.isEmpty());
  EXPECT_EQ(controller.plainText(), "");
  EXPECT_EQ(controller.toHtml(), "");
}

TEST(RichEditorController, InsertsImagesWithTheDefaultAttributesOnACentredLine) {
  RichEditorController controller;
  controller.documentController().updateSelection(TextSelection{});
  controller.insertImage("https://x.example/a.png", "  first  ");
  // Alt text is kept by address, not by picture: this insert has none of its own, keeps the
  // trimmed "first", and both pictures are written with it.
  controller.insertImage("https://x.example/a.png");
  EXPECT_FALSE(controller.isEmpty());
  EXPECT_EQ(controller.altBySrc.at("https://x.example/a.png"), "first");
  EXPECT_EQ(controller.imageAttributes.at("https://x.example/a.png"), defaultImageAttributes());
  // The reference is read before the next insert changes the document. The first op is the
  // picture, and the last is the line end, which carries the alignment for the whole line.
  const auto& ops = controller.documentController().document().ops();
  EXPECT_EQ(ops.front().embed->data, "https://x.example/a.png");
  EXPECT_EQ(ops.front().attributes.at("style"), "width:800px");
  EXPECT_EQ(ops.back().attributes.at("align"), "center");
  EXPECT_EQ(controller.toHtml(),
            "<p style=\"text-align:center\"><img src=\"https://x.example/a.png\" alt=\"first\" style=\"width: 800px; "
            "height: auto; padding: 10px; margin: 0 auto; display: block;\"><img src=\"https://x.example/a.png\" "
            "alt=\"first\" style=\"width: 800px; height: auto; padding: 10px; margin: 0 auto; display: block;\"></p>");
  controller.insertImage("https://x.example/a.png", "later");
  EXPECT_EQ(controller.altBySrc.at("https://x.example/a.png"), "later");
}

TEST(RichEditorController, ReplacesTheSelectionAndPutsTheCaretAfter) {
  RichEditorController controller(std::string("<p>hello world</p>"));
  // Offsets 6 to 11 are "world". The delta that replaces it is 7 characters long, "big" and "
  // one", so the caret lands at 6 + 7 = 13.
  controller.documentController().updateSelection({6, 11});
  controller.replaceSelection(Delta().insert("big", {{"bold", true}}).insert(" one"));
  EXPECT_EQ(controller.plainText(), "hello big one");
  EXPECT_EQ(controller.documentController().selection(), TextSelection::collapsed(13));
}

TEST(RichEditorController, PlainTextTurnsLineSeparatorsIntoLineBreaks) {
  RichEditorController controller(std::string("<p>a<br>b</p>"));
  EXPECT_EQ(controller.plainText(), "a\nb");
}

TEST(RichEditorController, LoadsAndClearsWhileListenersStay) {
  RichEditorController controller(std::string("<section class=\"w\"><p>a</p><p>b</p></section>"));
  // Counts the listener's calls: loading makes one and clearing one more, on the same subscription
  // throughout.
  int told = 0;
  auto subscription = controller.listen([&] { ++told; });
  EXPECT_EQ(controller.toHtml(), "<section class=\"w\"><p>a</p><p>b</p></section>");
  controller.loadHtml(std::string("<p><img src=\"p.png\" alt=\"P\"></p>"));
  EXPECT_EQ(told, 1);
  // The new text has no section around it, so the wrapper of the earlier text must be gone or it
  // would be written around the wrong content.
  EXPECT_FALSE(controller.extras.wrapper);
  EXPECT_EQ(controller.altBySrc.at("p.png"), "P");
  EXPECT_EQ(controller.clear(), "");
  EXPECT_TRUE(controller.isEmpty());
  EXPECT_TRUE(controller.altBySrc.empty());
  EXPECT_EQ(told, 2);
}

// A long stored text of paragraphs, lists, pictures, rules, raw blocks and tables, in a wrapper of
// its own, past the size that is shown by its head first.
std::string longStoredHtml() {
  std::string html = "<section class=\"w\">";
  // size() counts UTF-8 bytes and is checked before each part, so the text ends somewhat past the
  // limit.
  for (int i = 0; html.size() < 260'000; ++i) {
    html += "<h2>Phần " + std::to_string(i) + "</h2><p>Đoạn <strong>đậm " + std::to_string(i) +
            "</strong> và <em>nghiêng</em><br>dòng hai</p><ul><li>một</li><li>hai</li></ul>";
    // Part 0 meets this condition and the table's too, so the head already holds a picture, a
    // rule, a raw block and a table; more follow at 50, 100, 120 and so on.
    if (i % 50 == 0) html += "<p><img src=\"https://x.test/" + std::to_string(i) + ".png\" alt=\"ảnh " +
                             std::to_string(i) + "\"></p><hr><div class=\"k\"><p>khối</p></div>";
    if (i % 120 == 0) html += "<table><tr><td>ô " + std::to_string(i) + "</td></tr></table>";
  }
  return html + "</section>";
}

// Table ids are made afresh by each import: the documents are compared without them.
std::string withoutTableIds(std::string text) {
  // The embed's data is JSON text inside JSON, so its quotes come out of dump() with a backslash
  // before them. The pattern looks for that backslash, which takes four in the C++ literal, and
  // matches such text as \"id\":\"t4f\".
  static const richtext::Pattern id("\\\\\"id\\\\\":\\\\\"t[0-9a-z]+\\\\\"");
  return id.replaceLiteral(text, "");
}

// Turns the default main context without blocking, then sleeps a millisecond, for up to 2000
// rounds or about two seconds at least. It reports no timeout, so a caller that needs the
// condition has to check it afterwards.
void pumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(1000);
  }
}

TEST(RichEditorController, ALongTextShownByItsHeadFirstBecomesTheWholeTextLoadedAtOnce) {
  const std::string html = longStoredHtml();
  // The reference text: loadHtml() reads it whole at once, while the constructor used in the loop
  // shows the head first.
  RichEditorController whole;
  whole.loadHtml(html);
  struct Case {
    const char* name;
    // What happens before the whole text is read: nothing, an edit, or a read of its HTML.
    std::function<void(RichEditorController&)> meanwhile;
    // Text the row types into the head; empty where the document must end up the same as the
    // reference.
    std::string typed;
  };
  const Case cases[] = {
      {"arrives on its own", [](RichEditorController&) {}, ""},
      {"an edit waits for it",
       [](RichEditorController& c) { c.documentController().replaceText(5, 0, "GÕ", TextSelection::collapsed(7)); },
       "GÕ"},
      {"a save meanwhile gives what was stored",
       [&](RichEditorController& c) { EXPECT_EQ(c.toHtml(), html); }, ""},
      {"a read of its text waits for it", [](RichEditorController& c) { c.plainText(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RichEditorController controller(html);
    // Both checks guard the rows below: if the constructor had read everything, nothing would be
    // pending and each row would pass without testing the handover.
    EXPECT_TRUE(controller.documentController().wholePending());
    EXPECT_LT(controller.documentController().length(), whole.documentController().length() / 4);
    c.meanwhile(controller);
    pumpUntil([&] { return !controller.documentController().wholePending(); });
    ASSERT_FALSE(controller.documentController().wholePending());
    const richtext::DocumentController& document = controller.documentController();
    if (c.typed.empty()) {
      // The arrival of the rest must not be an undo step, or undoing would take the user back to
      // the head alone.
      EXPECT_EQ(withoutTableIds(document.document().toJson().dump()),
                withoutTableIds(whole.documentController().document().toJson().dump()));
      EXPECT_EQ(controller.toHtml(), whole.toHtml());
      EXPECT_FALSE(document.canUndo());
    } else {
      // Offset 5 lies after "Phần " in the first heading, so the two typed characters give "Phần
      // GÕ0", a length two greater and a caret at 7.
      EXPECT_EQ(document.length(), whole.documentController().length() + 2);
      EXPECT_EQ(document.plainText().rfind("Phần " + c.typed + "0\n", 0), 0u);
      EXPECT_EQ(document.selection(), TextSelection::collapsed(7));
      // Undoing takes back just the typing: the result is the whole text, not the head in which
      // the typing was done.
      controller.documentController().undo();
      EXPECT_EQ(controller.toHtml(), whole.toHtml());
    }
    EXPECT_EQ(controller.altBySrc, whole.altBySrc);
    EXPECT_EQ(controller.extras.wrapper, whole.extras.wrapper);
  }
}

TEST(RichEditorController, ALongTextLoadedOverOrGoneBeforeItsWholeArrivesIsLeftAlone) {
  const std::string html = longStoredHtml();
  {
    RichEditorController controller(html);
    controller.loadHtml(std::string("<p>mới</p>"));
    g_usleep(300'000);
    // The condition is never true, so the loop runs for its full time. A rest that arrived late
    // would be delivered here and overwrite the new text.
    pumpUntil([] { return false; });
    EXPECT_EQ(controller.toHtml(), "<p>mới</p>");
  }
  { RichEditorController gone(html); }
  // The controller above is already destroyed. Nothing is compared: the test passes if a late
  // arrival does not touch the dead object.
  g_usleep(300'000);
  pumpUntil([] { return false; });
}

TEST(RichEditorController, ReplacingTheHtmlWhileALongTextShowsItsHeadLeavesNothingOfIt) {
  RichEditorController controller(longStoredHtml());
  ASSERT_TRUE(controller.documentController().wholePending());
  // Unlike loadHtml(), this is an edit that can be undone, and undoing it must bring back the long
  // text.
  controller.replaceHtml("<p>mới</p>");
  pumpUntil([&] { return !controller.documentController().wholePending(); });
  EXPECT_EQ(controller.toHtml(), "<p>mới</p>");
  controller.documentController().undo();
  EXPECT_NE(controller.toHtml().find("Phần 1"), std::string::npos) << "the replacement is one step";
}

TEST(RichEditorController, ReleasesItsTablesWhenDisposed) {
  std::string id;
  {
    RichEditorController controller(std::string("<table><tr><td>stored</td></tr></table>"));
    // The id is copied out because it is needed after the controller and its document are gone.
    id = *tableIdOf(controller.documentController().document().ops()[0].embed->data);
    const std::string data = controller.documentController().document().ops()[0].embed->data;
    // As a table view does: the model made from the embed, then a cell typed in.
    RichTable edited = *richTableFromJsonText(data);
    // Put with its source data, the model is registered as read from the embed; the second put,
    // without data, records an edit. The document's op does not change, so the edited cell can
    // reach toHtml() only through the registry.
    richTableRegistry().put(edited, data);
    edited.rows[0].cells[0].html = "discarded edit";
    richTableRegistry().put(edited);
    EXPECT_NE(controller.toHtml().find("discarded edit"), std::string::npos);
  }
  EXPECT_FALSE(richTableRegistry().find(id));
}

TEST(RichEditorController, LoadingTheStoredTextAgainDropsTheTableEditsItDiscards) {
  const std::string stored = "<table><tr><td>stored</td></tr></table>";
  RichEditorController controller(stored);
  const std::string data = controller.documentController().document().ops()[0].embed->data;
  RichTable edited = *richTableFromJsonText(data);
  richTableRegistry().put(edited, data);
  edited.rows[0].cells[0].html = "discarded edit";
  richTableRegistry().put(edited);
  ASSERT_NE(controller.toHtml().find("discarded edit"), std::string::npos);
  // The same text as before is loaded, so a registry entry that survived would bring the discarded
  // cell back.
  controller.loadHtml(stored);
  const std::string html = controller.toHtml();
  EXPECT_EQ(html.find("discarded edit"), std::string::npos) << html;
  EXPECT_NE(html.find("stored"), std::string::npos) << html;
}

TEST(RichEditorController, TheClipboardsTextHasLineEndsForSoftBreaksAndNoBlockMarks) {
  // The mark is U+FFFC, which stands for a block, and the soft break is U+2028.
  const std::string mark = "\xEF\xBF\xBC", soft = "\xE2\x80\xA8";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain\n", "plain\n"},
      {"a" + soft + "b\n", "a\nb\n"},
      {"trước\n" + mark + "\nsau\n", "trước\n\nsau\n"},
      {mark + "\n", mark + "\n"},  // blocks alone keep their marks, so the own paste knows them
  };
  for (const auto& [record, text] : cases) EXPECT_EQ(richClipboardText(record), text) << record;
}

TEST(RichEditorController, PastedImagesAreUploadedUnderATimedName) {
  RichEditorController controller;
  // The starting value shows that the callback ran: with no uploader set it is answered with
  // nothing instead of being left waiting.
  std::optional<std::string> answer = "unset";
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_FALSE(answer);
  PastedImage received;
  ImageUploadAnswer reply = ImageUploadAnswer::of("https://x.example/up.png");
  // reply is captured by reference, so each later step changes the next answer by assigning to it.
  controller.uploadImage = [&](PastedImage image, std::function<void(ImageUploadAnswer)> done) {
    received = image;
    done(reply);
  };
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_EQ(answer, "https://x.example/up.png");
  EXPECT_EQ(received.bytes, "png");
  EXPECT_EQ(received.name.rfind("paste-", 0), 0u);
  EXPECT_EQ(received.name.substr(received.name.size() - 4), ".png");
  EXPECT_FALSE(controller.uploadFailure.value());

  // A failed upload answers nothing and keeps its reason until the next upload starts.
  reply = ImageUploadAnswer::failed("Ảnh quá lớn");
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_FALSE(answer);
  EXPECT_EQ(controller.uploadFailure.value(), "Ảnh quá lớn");
  reply = ImageUploadAnswer::of("https://x.example/up2.png");
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_EQ(answer, "https://x.example/up2.png");
  EXPECT_FALSE(controller.uploadFailure.value());
  // A failure is put in place again first, so that the load has something to remove.
  reply = ImageUploadAnswer::failed("Ảnh quá lớn");
  controller.uploadPastedImage("png", [&](std::optional<std::string> url) { answer = url; });
  EXPECT_TRUE(controller.uploadFailure.value());
  controller.loadHtml("<p>mới</p>");
  EXPECT_FALSE(controller.uploadFailure.value()) << "new content starts without the old failure";
}

}  // namespace
}  // namespace qv::editor
