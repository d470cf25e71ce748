// Clipboard text and images through the test display's CLIPBOARD selection.
#include "clipboard/clipboard_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

constexpr char kChannel[] = "quorvel/clipboard";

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
}

void ClipboardPluginTest::textRoundTripsAndIsNotAnImage() {
  for (std::string text : {"xin chào", "Tiếng Việt có dấu — ✓ 🚀", "line one\nline two\ttab", " "}) {
    ASSERT_TRUE(call(kChannel, "setText", {{"text", text}}).ok());
    EXPECT_EQ(call(kChannel, "getText").result, text);
    EXPECT_EQ(call(kChannel, "hasImage").result, false);
  }
  EXPECT_EQ(call(kChannel, "setText", {{"text", nullptr}}).code, "bad_arguments");
}

void ClipboardPluginTest::imageRoundTripsPixelForPixel() {
  GdkPixbuf* picture = samplePicture();
  ASSERT_TRUE(call(kChannel, "setImage", {{"png", pngBase64(picture)}}).ok());
  EXPECT_EQ(call(kChannel, "hasImage").result, true);

  Answer answer = call(kChannel, "getImage");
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
  ASSERT_TRUE(call(kChannel, "setText", {{"text", "sau ảnh"}}).ok());
  EXPECT_EQ(call(kChannel, "getImage").result, nullptr);
}

void ClipboardPluginTest::whatIsNotAnImageIsRefused() {
  gchar* notPng = g_base64_encode(reinterpret_cast<const guchar*>("plain words, no picture"), 23);
  for (std::string png : {std::string(""), std::string("!!!!"), std::string(notPng)}) {
    Answer answer = call(kChannel, "setImage", {{"png", png}});
    EXPECT_EQ(answer.code, "bad_image") << "\"" << png << "\" -> " << answer;
    EXPECT_FALSE(answer.message.empty());
  }
  g_free(notPng);
  EXPECT_EQ(call(kChannel, "setImage", Json::object()).code, "bad_arguments");
}

}  // namespace
}  // namespace qv::plugins::test
