// The drawn signature's normalisation and PNG, and the stamp picture's check.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include "app/approvals/signing/signing_stamp.h"

namespace qv::signing {
namespace {

// Decodes the PNG inside a data URL into a cairo surface. The reader lambda is called for one
// chunk after another and keeps its place in `at`. It may capture locals by reference because the
// stream is read to its end before create_from_png_stream returns.
Cairo::RefPtr<Cairo::ImageSurface> pngOf(const std::string& dataUrl) {
  const std::string bytes = dataUrlBytes(dataUrl);
  std::size_t at = 0;
  return Cairo::ImageSurface::create_from_png_stream([&](unsigned char* data, unsigned int length) {
    // A request for more bytes than are left is answered with a read error instead of copying past
    // the end of the string, so a truncated PNG does not load.
    if (at + length > bytes.size()) return CAIRO_STATUS_READ_ERROR;
    std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length), data);
    at += length;
    return CAIRO_STATUS_SUCCESS;
  });
}

// Tests the fourth byte of every 4-byte pixel, which is alpha in cairo's ARGB32 layout on a
// little-endian machine. Rows are stepped by the stride, since a row may be padded beyond width *
// 4.
bool fullyTransparent(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
  const unsigned char* data = image->get_data();
  for (int y = 0; y < image->get_height(); ++y) {
    for (int x = 0; x < image->get_width(); ++x) {
      if (data[y * image->get_stride() + x * 4 + 3] != 0) return false;
    }
  }
  return true;
}

}  // namespace

TEST(SignaturePad, NormalizesAroundTheDrawingWithATenUnitMargin) {
  // The smallest x is 50 and the smallest y is 40, so every point moves by (-40, -30) to start at
  // the margin. The width is 100 + 2 * 10 = 120; the flat line has no height of its own, which
  // leaves 20.
  const NormalizedStrokes line = normalizeStrokes({{{50, 40}, {150, 40}}});
  EXPECT_EQ(line.width, 120);
  EXPECT_EQ(line.height, 20);
  EXPECT_EQ(line.strokes, (SignatureStrokes{{{10, 10}, {110, 10}}}));
  // The bounds are taken over all strokes together: x runs from 5 to 25 and y from 10 to 30. Both
  // strokes shift by the same (+5, 0), so their places relative to each other survive.
  const NormalizedStrokes two = normalizeStrokes({{{5, 30}}, {{25, 10}, {15, 20}}});
  EXPECT_EQ(two.strokes, (SignatureStrokes{{{10, 30}}, {{30, 10}, {20, 20}}}));
  EXPECT_EQ(two.width, 40);
  EXPECT_EQ(two.height, 40);
  // Strokes without points are dropped, and the size is then 0 rather than the bare 20-unit
  // margin.
  const NormalizedStrokes none = normalizeStrokes({{}, {}});
  EXPECT_TRUE(none.strokes.empty());
  EXPECT_EQ(none.width, 0);
}

TEST(SignaturePad, RendersAtThreeTimesTheNormalizedSize) {
  const std::optional<std::string> line = renderSignaturePng({{{50, 40}, {150, 40}}});
  ASSERT_TRUE(line);
  ASSERT_EQ(line->rfind("data:image/png;base64,", 0), 0u);
  // The normalised box is 120 by 20, hence 360 by 60 pixels.
  const auto image = pngOf(*line);
  EXPECT_EQ(image->get_width(), 360);
  EXPECT_EQ(image->get_height(), 60);
  EXPECT_FALSE(fullyTransparent(image));

  // A single point still has a box, made of the margins alone: 20 by 20 units, or 60 by 60 pixels.
  // That differs from no strokes, which give no picture.
  const std::optional<std::string> lone = renderSignaturePng({{{70, 70}}});
  ASSERT_TRUE(lone);
  const auto blank = pngOf(*lone);
  EXPECT_EQ(blank->get_width(), 60);
  EXPECT_EQ(blank->get_height(), 60);
  EXPECT_TRUE(fullyTransparent(blank)) << "a lone point paints nothing";

  EXPECT_FALSE(renderSignaturePng({}).has_value());
}

TEST(StampPicture, OnlyPngAndJpegPicturesAreTaken) {
  const std::string png = dataUrlBytes(*renderSignaturePng({{{0, 0}, {10, 10}}}));
  EXPECT_EQ(stampImageDataUrl(png)->rfind("data:image/png;base64,", 0), 0u);
  // The pixbuf has no alpha channel because JPEG cannot store one.
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
  gdk_pixbuf_fill(picture, 0x336699ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(picture, &buffer, &size, "jpeg", nullptr, nullptr));
  // Copied with its explicit size, since JPEG data contains zero bytes. The buffer belongs to the
  // caller and is freed with g_free once copied.
  const std::string jpeg(buffer, size);
  g_free(buffer);
  g_object_unref(picture);
  EXPECT_EQ(stampImageDataUrl(jpeg)->rfind("data:image/jpeg;base64,", 0), 0u);
  // The original bytes come back unchanged, so the picture is wrapped as it is and not encoded
  // again.
  EXPECT_EQ(dataUrlBytes(*stampImageDataUrl(jpeg)), jpeg);
  EXPECT_FALSE(stampImageDataUrl("not a picture at all").has_value());
  // The first 8 bytes of a PNG are its fixed signature, so this input passes a check of the
  // leading bytes and has to be refused by what follows them.
  EXPECT_FALSE(stampImageDataUrl(png.substr(0, 8) + "not the rest of a picture").has_value())
      << "a PNG signature alone is not a picture";
  EXPECT_FALSE(stampImageDataUrl("").has_value());
}

TEST(StampPicture, TheSignerNameIsTheTextAfterCnUpToTheNextComma) {
  EXPECT_EQ(commonNameOf("CN=Nguyễn Văn A,O=Quorvel,C=VN"), "Nguyễn Văn A");
  // Blanks between "CN=" and the comma stay in the name; nothing is trimmed.
  EXPECT_EQ(commonNameOf("C=VN, CN= Trần B , O=X"), " Trần B ");
  EXPECT_FALSE(commonNameOf("O=Quorvel").has_value());
  EXPECT_FALSE(commonNameOf("cn=lower").has_value());
}

}  // namespace qv::signing
