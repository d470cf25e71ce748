// Clipboard text, images and HTML through the test display's CLIPBOARD selection; the HTML is put
// there by another X client (xclip), as a browser would.
#include "clipboard/clipboard_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

constexpr char kClipboardChannel[] = "quorvel/clipboard";

// A 3x2 picture with a different colour and opacity in every pixel.
GdkPixbuf* samplePicture() {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 3, 2);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      guchar* p = pixels + y * stride + x * 4;
      p[0] = static_cast<guchar>(40 * x + 10);
      p[1] = static_cast<guchar>(90 * y + 20);
      p[2] = static_cast<guchar>(30 * (x + y));
      p[3] = static_cast<guchar>(255 - 40 * (x + 3 * y));
    }
  }
  return pixbuf;
}

std::string pngBase64(GdkPixbuf* pixbuf) {
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  gchar* encoded = g_base64_encode(reinterpret_cast<guchar*>(buffer), size);
  std::string result = encoded;
  g_free(encoded);
  g_free(buffer);
  return result;
}

GdkPixbuf* decodePng(const std::string& base64) {
  gsize size = 0;
  guchar* bytes = g_base64_decode(base64.c_str(), &size);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  g_free(bytes);
  return pixbuf;
}

// Makes xclip the owner of the clipboard, offering bytes under one target. xclip reads its input,
// then serves the selection from a child of its own until another client takes it.
bool offerWithXclip(const std::string& target, const std::string& bytes) {
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                       G_SUBPROCESS_FLAGS_STDERR_SILENCE),
      &error, "xclip", "-selection", "clipboard", "-t", target.c_str(), "-i", nullptr);
  if (!process) {
    ADD_FAILURE() << "xclip: " << error->message;
    g_error_free(error);
    return false;
  }
  GBytes* input = g_bytes_new(bytes.data(), bytes.size());
  const bool sent = g_subprocess_communicate(process, input, nullptr, nullptr, nullptr, nullptr) &&
                    g_subprocess_get_successful(process);
  g_bytes_unref(input);
  g_object_unref(process);
  return sent;
}

std::vector<guint32> rgbaPixels(GdkPixbuf* pixbuf) {
  std::vector<guint32> out;
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
    for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
      const guchar* p = pixels + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
      guint32 alpha = channels == 4 ? p[3] : 255;
      out.push_back((guint32(p[0]) << 24) | (guint32(p[1]) << 16) | (guint32(p[2]) << 8) | alpha);
    }
  }
  return out;
}

// The clipboard is one per display, shared by every test process on it: all cases run in one
// test so they never run in parallel with each other.
class ClipboardPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("ClipboardPlugin", qv_clipboard_plugin_register_with_registrar);
  }

  void textRoundTripsAndIsNotAnImage();
  void imageRoundTripsPixelForPixel();
  void whatIsNotAnImageIsRefused();
  void htmlOfAnotherProgramIsReadAsText();
  void htmlIsOfferedWithItsPlainText();
};

TEST_F(ClipboardPluginTest, TextAndImagesRoundTrip) {
  {
    SCOPED_TRACE("text");
    textRoundTripsAndIsNotAnImage();
  }
  {
    SCOPED_TRACE("image");
    imageRoundTripsPixelForPixel();
  }
  {
    SCOPED_TRACE("not an image");
    whatIsNotAnImageIsRefused();
  }
  {
    SCOPED_TRACE("html");
    htmlOfAnotherProgramIsReadAsText();
  }
  {
    SCOPED_TRACE("html with its text");
    htmlIsOfferedWithItsPlainText();
  }
}

void ClipboardPluginTest::textRoundTripsAndIsNotAnImage() {
  for (std::string text : {"xin chào", "Tiếng Việt có dấu — ✓ 🚀", "line one\nline two\ttab", " "}) {
    ASSERT_TRUE(call(kClipboardChannel, "setText", {{"text", text}}).ok());
    EXPECT_EQ(call(kClipboardChannel, "getText").result, text);
    EXPECT_EQ(call(kClipboardChannel, "hasImage").result, false);
  }
  EXPECT_EQ(call(kClipboardChannel, "setText", {{"text", nullptr}}).code, "bad_arguments");
}

void ClipboardPluginTest::imageRoundTripsPixelForPixel() {
  GdkPixbuf* picture = samplePicture();
  ASSERT_TRUE(call(kClipboardChannel, "setImage", {{"png", pngBase64(picture)}}).ok());
  EXPECT_EQ(call(kClipboardChannel, "hasImage").result, true);

  Answer answer = call(kClipboardChannel, "getImage");
  ASSERT_TRUE(answer.ok()) << answer;
  ASSERT_TRUE(answer.result.is_object()) << answer;
  GdkPixbuf* back = decodePng(answer.result["png"].get<std::string>());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(back), 3);
  EXPECT_EQ(gdk_pixbuf_get_height(back), 2);
  EXPECT_EQ(rgbaPixels(back), rgbaPixels(picture));
  g_object_unref(back);
  g_object_unref(picture);

  // Text replaces the image.
  ASSERT_TRUE(call(kClipboardChannel, "setText", {{"text", "sau ảnh"}}).ok());
  EXPECT_EQ(call(kClipboardChannel, "getImage").result, nullptr);
}

void ClipboardPluginTest::whatIsNotAnImageIsRefused() {
  gchar* notPng = g_base64_encode(reinterpret_cast<const guchar*>("plain words, no picture"), 23);
  for (std::string png : {std::string(""), std::string("!!!!"), std::string(notPng)}) {
    Answer answer = call(kClipboardChannel, "setImage", {{"png", png}});
    EXPECT_EQ(answer.code, "bad_image") << "\"" << png << "\" -> " << answer;
    EXPECT_FALSE(answer.message.empty());
  }
  g_free(notPng);
  EXPECT_EQ(call(kClipboardChannel, "setImage", Json::object()).code, "bad_arguments");
}

void ClipboardPluginTest::htmlOfAnotherProgramIsReadAsText() {
  const std::string html = "<meta charset=\"utf-8\"><p style=\"color:red\">Xin chào <b>đậm</b></p>";
  const std::string utf16le = std::string("\xFF\xFE", 2) + std::string("<\0b\0>\0\xE0\x1E<\0/\0b\0>\0", 16);
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  // Next to each other the expected texts differ: xclip takes the selection a moment after it
  // exits, so each case waits until the new owner answers.
  const Case cases[] = {
      {"utf-8", html, html},
      {"utf-16 with a byte-order mark", utf16le, "<b>\xE1\xBB\xA0</b>"},
      {"utf-8 with a mark and a closing nul", "\xEF\xBB\xBF" + html + std::string(1, '\0'), html},
      {"broken utf-8", "<i>a\xC3</i>", "<i>a\xEF\xBF\xBD</i>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(offerWithXclip("text/html", c.bytes));
    Answer answer;
    for (int attempt = 0; attempt < 100; ++attempt) {
      answer = call(kClipboardChannel, "getHtml");
      if (!answer.ok() || answer.result == c.expected) break;
      g_usleep(50'000);
    }
    ASSERT_TRUE(answer.ok()) << answer;
    EXPECT_EQ(answer.result, c.expected);
  }

  // Plain text offers no HTML. (xclip answers every target with its data, so the text is ours.)
  ASSERT_TRUE(call(kClipboardChannel, "setText", {{"text", "chữ của mình"}}).ok());
  EXPECT_EQ(call(kClipboardChannel, "getHtml").result, nullptr);
}

void ClipboardPluginTest::htmlIsOfferedWithItsPlainText() {
  const std::string html = "<p>Xin <strong>chào</strong> — ✓</p>";
  ASSERT_TRUE(call(kClipboardChannel, "setHtml", {{"html", html}, {"text", "Xin chào — ✓"}}).ok());
  EXPECT_EQ(call(kClipboardChannel, "getHtml").result, html);
  EXPECT_EQ(call(kClipboardChannel, "getText").result, "Xin chào — ✓");
  EXPECT_EQ(call(kClipboardChannel, "hasImage").result, false);
  // Text set afterwards offers no HTML any more.
  ASSERT_TRUE(call(kClipboardChannel, "setText", {{"text", "sau"}}).ok());
  EXPECT_EQ(call(kClipboardChannel, "getHtml").result, nullptr);
  EXPECT_EQ(call(kClipboardChannel, "setHtml", {{"text", "x"}}).code, "bad_arguments");
}

}  // namespace
}  // namespace qv::plugins::test
