// Paste into a rich editor from the display's real clipboard, filled by another X client (xclip),
// read through the clipboard plug-in of a hidden engine view.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>

#include "app/editor/html/editor_html_table.h"
#include "app/editor/view/editor_rich_controller.h"
#include "clipboard/clipboard_plugin.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using richtext::TextSelection;

// A paste here crosses real processes: xclip owns the clipboard, the plug-in of the hidden view
// reads it, and the answer comes back through the main loop. Each step therefore waits by pumping
// the loop.
class EditorPasteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTK must be running before the view is made, which is why the host is an optional filled
    // here and not a plain member.
    ASSERT_TRUE(test::initGtk());
    host_.emplace();
    host_->add("ClipboardPlugin", qv_clipboard_plugin_register_with_registrar);
  }
  void TearDown() override {
    // The xclip process does not end by itself while it owns the clipboard, so it is stopped with
    // the test.
    stopOwner();
    host_.reset();
  }

  // xclip owns the clipboard with one target until the next owner takes it.
  void fillClipboard(const std::string& target, const std::string& content) {
    // Only one process is tracked, so the previous one has to end before its pointer is
    // overwritten.
    stopOwner();
    const std::string path = (folder_.path() / "clip").string();
    // The content goes through a file, which keeps its line ends and bytes exact. The unnamed
    // stream is closed here, before xclip opens the file.
    std::ofstream(path, std::ios::binary) << content;
    GError* error = nullptr;
    // With -quiet xclip stays in the foreground, so this process is itself the clipboard owner and
    // ending it ends the ownership. Without it xclip would fork, and the tracked process would be
    // gone at once.
    owner_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE, &error, "xclip", "-quiet", "-selection", "clipboard",
                              "-t", target.c_str(), "-i", path.c_str(), nullptr);
    ASSERT_NE(owner_, nullptr) << (error ? error->message : "");
    // The owner is in place once another client reads the target back.
    ASSERT_TRUE(test::pumpUntil([&] { return readBack(target) == content; }));
  }

  // Asks for the target through a second xclip and blocks until that one ends. A failed start and
  // a target nobody serves both give an empty string, so the caller simply tries again.
  std::string readBack(const std::string& target) {
    GSubprocess* reader = g_subprocess_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), nullptr, "xclip",
        "-o", "-selection", "clipboard", "-t", target.c_str(), nullptr);
    if (!reader) return "";
    GBytes* out = nullptr;
    g_subprocess_communicate(reader, nullptr, nullptr, &out, nullptr, nullptr);
    std::string text;
    if (out) {
      gsize size = 0;
      // The bytes are copied with their length, so a zero byte does not cut the text, and before
      // the unref that may free them.
      const auto* data = static_cast<const char*>(g_bytes_get_data(out, &size));
      text.assign(data, size);
      g_bytes_unref(out);
    }
    g_object_unref(reader);
    return text;
  }

  void stopOwner() {
    // Called before each fill and again at the end, so having no owner is a normal case.
    if (!owner_) return;
    g_subprocess_force_exit(owner_);
    // The forced exit only sends the signal; the wait makes sure the old owner is gone before a
    // new one starts.
    g_subprocess_wait(owner_, nullptr, nullptr);
    g_object_unref(owner_);
    owner_ = nullptr;
  }

  // Every paste in these tests must report itself as handled, even one that changes nothing, such
  // as in a read-only editor. The wait keeps the flag alive until the callback has run.
  static void paste(RichEditorController& controller) {
    bool done = false;
    controller.handlePaste([&](bool handled) {
      EXPECT_TRUE(handled);
      done = true;
    });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }

  std::optional<test::PluginHostView> host_;
  test::TempFolder folder_;
  GSubprocess* owner_ = nullptr;
};

// Bold, the alignment, the link and the list stay. The class, the mso style, the indent, the lang
// attribute, the o:p element and the fragment comments go.
TEST_F(EditorPasteTest, WordHtmlKeepsItsFormattingAndLosesItsJunk) {
  fillClipboard("text/html",
                "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><style>p.MsoNormal{}</style></head>"
                "<body><!--StartFragment--><p class=\"MsoNormal\" style=\"mso-line-height-alt:12pt;text-indent:"
                "12pt;text-align:center\"><b>Bold</b> <a href=\"https://a.example\">link</a><o:p></o:p></p>"
                "<ul><li lang=\"vi\">item</li></ul><!--EndFragment--></body></html>");
  RichEditorController controller;
  paste(controller);
  const std::string html = controller.toHtml();
  // The link comes as it was pasted, without a target; the editor's own empty line stays last.
  EXPECT_EQ(html,
            "<p style=\"text-align:center\"><strong>Bold</strong> <a href=\"https://a.example\">link</a></p>"
            "<ul><li>item</li></ul><p><br></p>");
}

TEST_F(EditorPasteTest, NoScriptEventOrDangerousStyleSurvivesAPaste) {
  fillClipboard("text/html",
                "<p onclick=\"steal()\" style=\"background:url(x);color:#c00\">safe<script>steal()</script> "
                "<a href=\"javascript:steal()\">x</a><img src=\"data:image/png;base64,AA\"></p>");
  RichEditorController controller;
  paste(controller);
  const std::string html = controller.toHtml();
  // These searches run over the whole HTML, so they hold wherever a leftover might sit: in an
  // attribute, a style or the text.
  EXPECT_EQ(html.find("onclick"), std::string::npos) << html;
  EXPECT_EQ(html.find("script"), std::string::npos) << html;
  EXPECT_EQ(html.find("javascript"), std::string::npos) << html;
  EXPECT_EQ(html.find("url("), std::string::npos) << html;
  EXPECT_EQ(html.find("data:"), std::string::npos) << html;
  // Without this check a paste that dropped everything would pass the searches above.
  EXPECT_NE(html.find("safe"), std::string::npos) << html;
}

// The page is known from the SourceURL header or from the base element. A bare name replaces the
// last part of the page's path: b.png against /story/today.html gives /story/b.png. An address
// that starts with two slashes takes the page's scheme, so without a page it is left out as well.
TEST_F(EditorPasteTest, AWebPicturesRelativeAddressIsMadeAbsoluteAgainstThePageOrLeftOut) {
  // Each clipboard with the src its picture gets; none: no picture at all.
  const std::string img = "<p>x<img src=\"/uploads/a.png\" alt=\"a\"></p>";
  const std::string head = "<html><head><base href=\"https://news.example/story/today.html\"></head><body>";
  const std::string cases[][2] = {
      {"Version:0.9\r\nSourceURL:https://shop.example/p/1\r\n<html><body>" + img + "</body></html>",
       "https://shop.example/uploads/a.png"},
      {head + img + "</body></html>", "https://news.example/uploads/a.png"},
      {head + "<p>x<img src=\"b.png\"></p></body></html>", "https://news.example/story/b.png"},
      {head + "<p>x<img src=\"//cdn.example/c.png\"></p></body></html>", "https://cdn.example/c.png"},
      {img, ""},
      {"<p>x<img src=\"//cdn.example/c.png\"></p>", ""},
  };
  for (const auto& [clipboard, src] : cases) {
    fillClipboard("text/html", clipboard);
    // A new editor for each case, so that no picture of an earlier paste can satisfy the search.
    RichEditorController controller;
    paste(controller);
    const std::string html = controller.toHtml();
    if (src.empty()) {
      EXPECT_EQ(html.find("<img"), std::string::npos) << clipboard << " gave " << html;
    } else {
      EXPECT_NE(html.find("src=\"" + src + "\""), std::string::npos) << clipboard << " gave " << html;
    }
    // Searching backwards from position 0 can match only at the start. The text beside the picture
    // must stay even when the picture is left out.
    EXPECT_EQ(html.rfind("<p>x", 0), 0u) << html;
  }
}

TEST_F(EditorPasteTest, OnePastedLineJoinsTheCurrentLineAndAHeadingKeepsItsLineEnd) {
  RichEditorController controller(std::string("<p>ab</p>"));
  // Offset 1 lies between a and b. The pasted paragraph brings no line end along, so X joins the
  // line and the caret moves to 2, where the next paste goes in.
  controller.documentController().updateSelection(TextSelection::collapsed(1));
  fillClipboard("text/html", "<p><b>X</b></p>");
  paste(controller);
  EXPECT_EQ(controller.toHtml(), "<p>a<strong>X</strong>b</p>");
  EXPECT_EQ(controller.documentController().selection(), TextSelection::collapsed(2));
  fillClipboard("text/html", "<h2>Head</h2>");
  paste(controller);
  // The heading does bring its line end: it splits the line at the caret, the part before it
  // becomes the heading, and b stays behind in a plain paragraph.
  EXPECT_EQ(controller.toHtml(), "<h2>a<strong>X</strong>Head</h2><p>b</p>");
}

// Tables live in a registry shared by all editors and are found by id, so two pastes under one id
// would be the same table.
TEST_F(EditorPasteTest, ATablePastedTwiceGetsTwoNewIds) {
  RichEditorController source(std::string("<p>x</p><table><tr><td>cell</td></tr></table>"));
  // The first op is the text before the table, so the table's embed is the second.
  const std::string original = *tableIdOf(source.documentController().document().ops()[1].embed->data);
  // An embed counts as one character, so the range 0 to 4 takes x, its line end, the table and the
  // character after it.
  source.documentController().updateSelection({0, 4});
  source.documentController().copySelection(false);
  // What a copy puts on the clipboard beside its HTML.
  fillClipboard("UTF8_STRING", richClipboardText(richtext::lastCopy().plainText));
  RichEditorController target;
  paste(target);
  paste(target);
  std::vector<std::string> ids;
  for (const auto& op : target.documentController().document().ops()) {
    if (op.isEmbedInsert()) ids.push_back(*tableIdOf(op.embed->data));
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[0], original);
  // Both copies are registered while the editor lives. Disposing of it must take its tables out
  // again, or the registry would keep them.
  EXPECT_TRUE(richTableRegistry().find(ids[0]) && richTableRegistry().find(ids[1]));
  target.dispose();
  EXPECT_FALSE(richTableRegistry().find(ids[0]));
}

TEST_F(EditorPasteTest, PlainTextGoesInAtTheCaret) {
  RichEditorController controller(std::string("<p>ab</p>"));
  controller.documentController().updateSelection(TextSelection::collapsed(1));
  fillClipboard("UTF8_STRING", "XY");
  paste(controller);
  EXPECT_EQ(controller.plainText(), "aXYb");
  // The caret ends behind the pasted text: 1 + 2 characters = 3.
  EXPECT_EQ(controller.documentController().selection(), TextSelection::collapsed(3));
}

// xclip answers every target with its one content, so the picture is put on the clipboard by the
// plug-in itself, which offers image targets only.
TEST_F(EditorPasteTest, AnImageIsUploadedThenInserted) {
  // A small picture of 4 by 4 pixels, 8 bits a channel, without alpha; it only has to be a valid
  // PNG.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  gchar* png = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", nullptr, nullptr));
  // The channel takes the picture as base64 text. The encoder makes its own buffer, so the PNG
  // bytes can be freed right after.
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png), size);
  g_free(png);
  g_object_unref(pixbuf);
  // The xclip owner ends first, so the paste cannot read its content instead of the picture.
  stopOwner();
  bool set = false;
  invokeMethod("quorvel/clipboard", "setImage", Json{{"png", std::string(encoded)}},
               [&](const ChannelResult& result) { set = result.ok(); });
  // The message holds its own string made from this buffer, so it can be freed although the reply
  // is still to come.
  g_free(encoded);
  ASSERT_TRUE(test::pumpUntil([&] { return set; }));
  // An editor without an uploader still reports the paste as handled, but its document stays
  // empty.
  RichEditorController without;
  paste(without);
  EXPECT_TRUE(without.isEmpty());
  RichEditorController controller;
  std::string name;
  controller.uploadImage = [&](PastedImage image, std::function<void(ImageUploadAnswer)> done) {
    name = image.name;
    // A PNG file starts with one non-text byte followed by the letters PNG, so the check looks at
    // bytes 1 to 3.
    EXPECT_EQ(image.bytes->substr(1, 3), "PNG");
    done(ImageUploadAnswer::of("https://x.example/up.png"));
  };
  paste(controller);
  EXPECT_EQ(name.rfind("paste-", 0), 0u);
  // The attributes are kept under the address the upload returned, not under the name of the
  // pasted picture.
  EXPECT_EQ(controller.imageAttributes.at("https://x.example/up.png"), defaultImageAttributes());
  EXPECT_FALSE(controller.isEmpty());
}

TEST_F(EditorPasteTest, AReadOnlyEditorChangesNothing) {
  fillClipboard("UTF8_STRING", "text");
  RichEditorController controller(std::string("<p>kept</p>"));
  // The setting stops the change, not the paste: the helper still expects the callback to say
  // handled.
  controller.documentController().setReadOnly(true);
  paste(controller);
  EXPECT_EQ(controller.plainText(), "kept");
}

}  // namespace
}  // namespace qv::editor
