// The text area's buffer mirrors the document: same characters at the same offsets, formats as
// tags, and what is typed or deleted in a real window becomes a change of the document.
#include <gtest/gtest.h>
#include <gtkmm/textchildanchor.h>

#include <functional>
#include <gtkmm/scrolledwindow.h>

#include "app/editor/view/editor_rich_buffer.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/editor/view/editor_rich_marks.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using richtext::TextSelection;

// Ties a document, a real text view and the mirror between them. Tests change one side and then
// compare the other.
class RichBufferTest : public test::UiTest {
 protected:
  // The document is loaded before the mirror is built, so the first rendering already shows it.
  // Every embed gets a plain box of fixed size, which keeps picture loading out of these tests.
  void open(const std::string& html) {
    controller_.loadHtml(html);
    mirror_ = std::make_unique<RichBufferMirror>(
        view_, controller_.documentController(), RichDocumentStyles::of(ui::RichEditorTheme::of(ui::AppPalette::light())),
        [](const richtext::Embed&, const richtext::Attributes&, std::size_t,
           std::function<std::optional<std::size_t>()>) -> Gtk::Widget* {
          auto* box = Gtk::make_managed<Gtk::Box>();
          box->set_size_request(40, 20);
          return box;
        });
    show(view_);
  }
  // The slice keeps a placeholder character for each embedded widget, which get_text would leave
  // out. Without it every offset after an embed would be one too small.
  std::string bufferText() { return view_.get_buffer()->get_slice(view_.get_buffer()->begin(), view_.get_buffer()->end(), true); }
  // The document ends with a line end that the buffer does not have, so the last character is cut
  // before comparing.
  std::string documentText() {
    std::string text = controller_.documentController().plainText();
    return text.substr(0, text.size() - 1);
  }
  std::vector<std::string> tagsAt(int offset) {
    std::vector<std::string> names;
    // The formats' tags; the room below the last line is not one.
    for (auto& tag : view_.get_buffer()->get_iter_at_offset(offset).get_tags()) {
      if (tag->property_name().get_value() != "end-space") names.push_back(tag->property_name().get_value());
    }
    // GTK returns the tags by priority, so they are sorted by name to make the comparison
    // independent of that.
    std::sort(names.begin(), names.end());
    return names;
  }

  static TextArea* scrolledArea(Gtk::ScrolledWindow& scroller) {
    auto* area = Gtk::make_managed<TextArea>();
    scroller.add(*area);
    return area;
  }
  static RichDocumentStyles lightStyles() { return RichDocumentStyles::of(ui::RichEditorTheme::of(ui::AppPalette::light())); }

  RichEditorController controller_;
  TextArea view_;
  // Declared last and so destroyed first, while the view and the document it refers to still
  // exist.
  std::unique_ptr<RichBufferMirror> mirror_;
};

TEST_F(RichBufferTest, ShowsTheDocumentAtTheSameOffsetsWithItsFormatsAsTags) {
  open("<h2>Tiêu đề</h2><p>một <strong>đậm</strong> hai<br>ba</p><ul><li>mục</li></ul>"
       "<blockquote>trích</blockquote><p><img src=\"https://x.test/a.png\"></p>");
  EXPECT_EQ(bufferText(), documentText());
  // The break inside the paragraph stays a U+2028, in the same buffer line.
  const std::string text = bufferText();
  // The literal is split because b and a are hex digits and would otherwise be read as part of the
  // escape before them.
  EXPECT_NE(text.find("hai\xE2\x80\xA8" "ba"), std::string::npos);
  struct Case {
    std::string word;
    std::vector<std::string> tags;
  };
  // A plain paragraph has no tag at all. List and quote lines carry two: one for the format and
  // one for the margin.
  const std::vector<Case> cases = {
      {"Tiêu", {"h2"}},
      {"một", {}},
      {"đậm", {"bold"}},
      {"mục", {"list:bullet", "margin:0:l"}},
      {"trích", {"margin:0:q", "quote"}},
  };
  for (const Case& c : cases) {
    // The search gives bytes, the buffer counts characters. The text before the second word is 12
    // bytes long but 8 characters, so the part before the match is measured as a ustring.
    const int offset = static_cast<int>(Glib::ustring(text.substr(0, text.find(c.word))).length());
    EXPECT_EQ(tagsAt(offset), c.tags) << c.word;
  }
  // The three bytes are U+FFFC, the character that stands for an embed in the text.
  const Gtk::TextIter anchorAt = view_.get_buffer()->get_iter_at_offset(
      static_cast<int>(Glib::ustring(text.substr(0, text.find("\xEF\xBF\xBC"))).length()));
  EXPECT_TRUE(anchorAt.get_child_anchor()) << "an embed is a child anchor";
  const Gtk::TextIter second = view_.get_buffer()->get_iter_at_offset(
      static_cast<int>(Glib::ustring(text.substr(0, text.find("ba"))).length()));
  EXPECT_EQ(second.get_line(), 1) << "a line separator breaks inside its paragraph";
}

TEST_F(RichBufferTest, TypedAndDeletedTextBecomesADocumentChange) {
  open("<p>ab</p>");
  view_.get_buffer()->place_cursor(view_.get_buffer()->get_iter_at_offset(1));
  // Lets the work queued by the cursor move finish before the keys arrive.
  test::waitForIdle();
  ASSERT_TRUE(test::typeText(view_, "xy"));
  EXPECT_EQ(documentText(), "axyb");
  // Two characters typed at offset 1 put the caret at 3, in the document as well as in the buffer.
  EXPECT_EQ(controller_.documentController().selection(), TextSelection::collapsed(3));
  ASSERT_TRUE(test::pressKey(view_, GDK_KEY_BackSpace));
  EXPECT_EQ(documentText(), "axb");
  EXPECT_EQ(bufferText(), documentText());
}

TEST_F(RichBufferTest, EnterInAHeadingKeepsBothHalvesHeadings) {
  open("<h1>abcd</h1>");
  view_.get_buffer()->place_cursor(view_.get_buffer()->get_iter_at_offset(2));
  test::waitForIdle();
  ASSERT_TRUE(test::pressKey(view_, GDK_KEY_Return));
  // The new line takes over the heading instead of falling back to a paragraph. The buffer then
  // holds ab, a line end and cd, so offset 3 below is the c.
  EXPECT_EQ(controller_.toHtml(), "<h1>ab</h1><h1>cd</h1>");
  EXPECT_EQ(tagsAt(0), std::vector<std::string>{"h1"});
  EXPECT_EQ(tagsAt(3), std::vector<std::string>{"h1"});
}

TEST_F(RichBufferTest, AFormatChangedElsewhereIsShownAndTypingTakesTheWaitingStyle) {
  open("<p>ab</p>");
  auto& document = controller_.documentController();
  document.updateSelection({0, 2});
  document.formatSelection("italic", true);
  EXPECT_EQ(tagsAt(0), std::vector<std::string>{"italic"});
  document.updateSelection(TextSelection::collapsed(2));
  // With nothing selected the format changes no text: it waits for the next character typed. That
  // character also takes the italic of the text before it, so c ends up with both.
  document.formatSelection("bold", true);
  test::waitForIdle();
  ASSERT_TRUE(test::typeText(view_, "c"));
  EXPECT_EQ(controller_.toHtml(), "<p><em>ab</em><strong><em>c</em></strong></p>");
  EXPECT_EQ(tagsAt(2), (std::vector<std::string>{"bold", "italic"}));
  // One undo takes back the typed c alone and leaves the earlier text.
  document.undo();
  EXPECT_EQ(bufferText(), "ab");
}

// Undo, redo and commands on a long document change only the buffer range they touch: the rest of
// the text and the embeds' widgets stay as they were.
TEST_F(RichBufferTest, AChangeOfALongDocumentTouchesOnlyItsRangeOfTheBuffer) {
  std::string html = "<p>đầu <img src=\"https://x.test/a.png\"></p>";
  for (int i = 0; i < 300; ++i) html += "<p>Đoạn " + std::to_string(i) + " có <strong>chữ đậm</strong> ở giữa.</p>";
  open(html);
  auto buffer = view_.get_buffer();
  // Finds the widget of the first embed in the buffer, or null when there is none. The picture
  // stands in the first paragraph, far from the edits, so the same pointer afterwards proves that
  // its part was not built anew.
  const auto imageWidget = [&] {
    for (Gtk::TextIter it = buffer->begin(); !it.is_end(); it.forward_char()) {
      if (auto anchor = it.get_child_anchor()) return anchor->get_widgets().front();
    }
    return static_cast<Gtk::Widget*>(nullptr);
  };
  Gtk::Widget* const image = imageWidget();
  ASSERT_NE(image, nullptr);
  // One text change seen by the buffer, in characters. The defaulted comparison lets whole lists
  // of changes be compared.
  struct Edit {
    bool insert;
    int offset;
    int length;
    bool operator==(const Edit&) const = default;
  };
  std::vector<Edit> edits;
  // The false connects ahead of the buffer's own handler, so the offset is read before the text
  // changes.
  buffer->signal_insert().connect(
      [&](const Gtk::TextIter& at, const Glib::ustring& text, int) {
        edits.push_back({true, at.get_offset(), static_cast<int>(text.length())});
      },
      false);
  // Running first matters even more here: once the text is erased both iterators point to the same
  // place and the length would be 0.
  buffer->signal_erase().connect(
      [&](const Gtk::TextIter& from, const Gtk::TextIter& to) {
        edits.push_back({false, from.get_offset(), to.get_offset() - from.get_offset()});
      },
      false);
  const int middle = buffer->get_char_count() / 2;
  buffer->place_cursor(buffer->get_iter_at_offset(middle));
  test::waitForIdle();
  ASSERT_TRUE(test::typeText(view_, "x"));
  // The mirror must not write the typed character back into the buffer, or a second change would
  // be listed.
  EXPECT_EQ(edits, (std::vector<Edit>{{true, middle, 1}}));
  auto& document = controller_.documentController();
  struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<Edit> edits;
  };
  // The steps build on each other, so their order counts. A format changes tags and no text, hence
  // its empty list. The deletion takes the 4 characters from middle - 2, and of the two undos
  // after it the first puts them back while the second only removes the italic.
  const std::vector<Step> steps = {
      {"undo", [&] { document.undo(); }, {{false, middle, 1}}},
      {"redo", [&] { document.redo(); }, {{true, middle, 1}}},
      {"a format", [&] { document.formatText(middle - 3, 6, "italic", true); }, {}},
      {"a deletion", [&] { document.replaceText(middle - 2, 4, richtext::Delta()); }, {{false, middle - 2, 4}}},
      {"undo of both", [&] { document.undo(); document.undo(); }, {{true, middle - 2, 4}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    edits.clear();
    step.run();
    // An exact list is expected: a rendering of the whole text would show up as a large erase and
    // insert.
    EXPECT_EQ(edits, step.edits);
    EXPECT_EQ(bufferText(), documentText());
    EXPECT_EQ(imageWidget(), image);
  }
  EXPECT_EQ(tagsAt(middle), std::vector<std::string>{});
  document.formatText(middle - 3, 6, "italic", true);
  EXPECT_EQ(tagsAt(middle), std::vector<std::string>{"italic"});
  while (document.canUndo()) document.undo();
  // Compared with a freshly loaded editor and not with the source string, since loading may write
  // the same content in another form.
  EXPECT_EQ(controller_.toHtml(), RichEditorController(html).toHtml());
}

// The room below the last line is a tag of that line, never the view's bottom margin (with which
// GTK lays out every line of a long buffer at once); it follows whatever line is last.
TEST_F(RichBufferTest, TheRoomBelowTheTextStaysWithTheLastLine) {
  open("<p>một</p><p>hai</p>");
  mirror_->setEndSpace(40);
  // The tag's value replaces the space a paragraph has by itself, so it must hold that space and
  // the 40 together.
  const int expected = lightStyles().paragraph.spaceBelow + 40;
  // Collects every line that has the room, so a tag left behind on an earlier last line is noticed
  // too.
  const auto linesWithRoom = [&] {
    std::vector<int> lines;
    auto buffer = view_.get_buffer();
    for (int line = 0; line < buffer->get_line_count(); ++line) {
      for (auto& tag : buffer->get_iter_at_line(line).get_tags()) {
        if (tag->property_pixels_below_lines_set() && tag->property_pixels_below_lines() == expected) {
          lines.push_back(line);
        }
      }
    }
    return lines;
  };
  richtext::DocumentController& document = controller_.documentController();
  struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<int> lines;
  };
  // Each step starts from the state the one before it left. The two lines are 8 characters with
  // their line ends; typing a line end and ba at offset 7 makes the third line, deleting 3
  // characters from 7 removes it, and undo brings it back.
  const std::vector<Step> steps = {
      {"shown", [] {}, {1}},
      {"a line typed at the end", [&] {
         // The document's final line end is not in the buffer, so the last place for the caret is
         // one before the length.
         document.updateSelection(TextSelection::collapsed(static_cast<long>(document.length()) - 1));
         ASSERT_TRUE(test::typeText(view_, "\nba"));
       }, {2}},
      {"a format of the last line", [&] { document.formatText(document.length() - 2, 1, "header", 2); }, {2}},
      {"the last line deleted", [&] { document.replaceText(7, 3, richtext::Delta()); }, {1}},
      {"undo", [&] { document.undo(); }, {2}},
      {"the whole text again", [&] { mirror_->render(); }, {2}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    EXPECT_EQ(linesWithRoom(), step.lines);
  }
  EXPECT_EQ(view_.get_bottom_margin(), 0);
}

// A long document is shown by its head while the rest is read; what is typed meanwhile goes into
// the whole document, at the caret, and is undone alone.
TEST_F(RichBufferTest, TypingWhileALongDocumentIsReadIsKeptInTheWholeDocument) {
  std::string html;
  // Repeats paragraphs until the source is large enough to be opened by its head only. They
  // contain no embeds, so the mirror below needs no widget factory.
  for (int i = 0; html.size() < 300'000; ++i) html += "<p>Đoạn " + std::to_string(i) + " của một văn bản dài.</p>";
  struct Case {
    const char* name;
    std::function<void(TextArea&)> type;
    std::string typed;
  };
  // The second case changes the buffer without any key event, so reading the rest cannot depend on
  // a key press alone.
  const Case cases[] = {
      {"keys", [](TextArea& area) { ASSERT_TRUE(test::typeText(area, "xy")); }, "xy"},
      {"text put into the buffer",
       [](TextArea& area) { area.get_buffer()->insert_interactive_at_cursor("zw"); }, "zw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RichEditorController controller(html);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    TextArea* area = scrolledArea(*scroller);
    RichBufferMirror mirror(*area, controller.documentController(), lightStyles(), nullptr);
    // Guards the test itself: if this text were read at once, the checks below would say nothing
    // about typing during the reading.
    ASSERT_TRUE(controller.documentController().wholePending());
    const std::size_t headLength = controller.documentController().length();
    // Offset 2 is behind the first two letters of the first paragraph, inside the head.
    area->get_buffer()->place_cursor(area->get_buffer()->get_iter_at_offset(2));
    show(*scroller);
    area->grab_focus();
    c.type(*area);
    const richtext::DocumentController& document = controller.documentController();
    // Typing makes the rest arrive at once: when it returns the document is whole, and more than
    // four times as long as its head.
    EXPECT_FALSE(document.wholePending());
    EXPECT_GT(document.length(), headLength * 4);
    EXPECT_EQ(document.plainText().rfind("Đo" + c.typed + "ạn 0 ", 0), 0u);
    // The caret was at 2 and two characters were typed, so it stands at 4; replacing the head by
    // the whole text must not move it.
    EXPECT_EQ(document.selection(), TextSelection::collapsed(4));
    const std::string text = document.plainText();
    EXPECT_EQ(area->get_buffer()->get_slice(area->get_buffer()->begin(), area->get_buffer()->end(), true),
              text.substr(0, text.size() - 1));
    while (document.canUndo()) controller.documentController().undo();
    // Undoing everything removes the typed text only, so the first paragraph reads as it did when
    // loaded.
    EXPECT_EQ(document.plainText().rfind("Đoạn 0 của", 0), 0u);
    // A window holds one child, so this scroller has to leave before the next case shows its own.
    window().remove();
  }
}

// The marks beside the lines stay painted when a keystroke redraws only its own line.
TEST_F(RichBufferTest, AListMarkIsPaintedBesideItsLineAlsoAfterTyping) {
  open("<ul><li>mục một</li></ul><p>chữ thường</p>");
  // Makes room at the left for the marks. The mirror takes the new margin in with the refresh that
  // follows.
  view_.set_left_margin(30);
  mirror_->refreshMargins();
  view_.onPaint = [this](const Cairo::RefPtr<Cairo::Context>& cr) { paintRichMarks(view_, *mirror_, "", cr); };
  view_.queue_draw();
  test::waitForIdle();
  // Looks for a dark pixel to the left of the line's first character, over that character's
  // height. The location comes in buffer coordinates and is converted to those of the widget,
  // where the pixels are read.
  const auto markBeside = [&](int line) {
    Gdk::Rectangle first;
    view_.get_iter_location(view_.get_buffer()->get_iter_at_line(line), first);
    int textX = 0, textY = 0;
    view_.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, first.get_x(), first.get_y(), textX, textY);
    for (int y = textY; y < textY + first.get_height(); ++y) {
      // Stops short of the text, so the soft edge of its first letter is not taken for a mark.
      for (int x = 0; x < textX - 1; ++x) {
        const auto pixel = test::pixelAt(view_, x, y);
        // A negative channel value is no colour and must not count as dark.
        if (pixel[0] >= 0 && pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(markBeside(0));
  // The plain paragraph must give nothing, which shows that the scan does not pick up the text or
  // the background.
  EXPECT_FALSE(markBeside(1));
  // Offset 7 is the end of the list item, so the x typed there redraws the very line whose mark is
  // checked again.
  view_.get_buffer()->place_cursor(view_.get_buffer()->get_iter_at_offset(7));
  test::waitForIdle();
  ASSERT_TRUE(test::typeText(view_, "x"));
  test::waitForIdle();
  EXPECT_EQ(documentText().rfind("mục mộtx\n", 0), 0u);
  EXPECT_TRUE(markBeside(0));
}

}  // namespace
}  // namespace qv::editor
