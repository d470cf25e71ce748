/*
 * Checks how ImageCache limits what it keeps and how its loads answer. Some tests put images of
 * known size straight into a cache and look at which keys survive; the others write files into a
 * temporary folder, start a load and turn the main loop until the callback has run. The first test
 * also changes the limits of the shared instance; the rest work on a cache of their own, so those
 * limits do not reach them.
 */
#include "engine/toolkit/toolkit_image_cache.h"

#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp/test_temp_folder.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

// width x height RGBA: 4 * width bytes a row, so the decoded size is known.
ImageCache::Image image(int width, int height) {
  // The alpha channel also keeps rows free of padding: gdk-pixbuf rounds a row up to a multiple of
  // 4 bytes, which 4 bytes a pixel already is. A 5 x 5 image is thus exactly 100 bytes.
  auto made = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, width, height);
  made->fill(0x3366ccff);
  return made;
}

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }

  std::string writePng(const std::string& name, int width, int height) {
    std::string path = dir + "/" + name;
    image(width, height)->save(path, "png");
    return path;
  }
  std::string writeBytes(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Loads and waits for the answer; also checks it comes on this thread, never inside load().
  ImageCache::Image loadAndWait(ImageCache& cache, const std::string& path) {
    bool answered = false;
    ImageCache::Image result;
    const auto thread = std::this_thread::get_id();
    cache.load(path, [&](const ImageCache::Image& loaded) {
      EXPECT_EQ(std::this_thread::get_id(), thread);
      answered = true;
      result = loaded;
    });
    // The loop has not turned since load returned, so a true flag here would mean the callback ran
    // during load or on another thread.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(test::pollUntil([&] { return answered; }));
    return result;
  }

  const qv::test::TempFolder folder{"qv-image-cache"};
  // Members are initialised in the order they are declared, so folder must stay above dir.
  const std::string dir = folder.path();
};

TEST_F(ImageCacheTest, DefaultsAndTheAppsLimits) {
  ImageCache cache;
  EXPECT_EQ(cache.maximumSize(), 1000u);
  EXPECT_EQ(cache.maximumSizeBytes(), 100u * 1024 * 1024);
  ImageCache::instance().setMaximumSize(200);
  ImageCache::instance().setMaximumSizeBytes(157286400);
  EXPECT_EQ(ImageCache::instance().maximumSize(), 200u);
  EXPECT_EQ(ImageCache::instance().maximumSizeBytes(), 157286400u);
}

TEST_F(ImageCacheTest, EvictsLeastRecentlyUsedByCount) {
  ImageCache cache;
  cache.setMaximumSize(2);
  cache.put("a", image(2, 2));
  cache.put("b", image(2, 2));
  EXPECT_TRUE(cache.get("a"));  // a is now the most recent
  // From oldest to newest the cache held b, a. The third entry goes over the limit of 2, so b is
  // dropped although it was put after a.
  cache.put("c", image(2, 2));
  EXPECT_TRUE(cache.contains("a"));
  EXPECT_FALSE(cache.contains("b"));
  EXPECT_TRUE(cache.contains("c"));
  // Lowering the limit evicts at once, without waiting for the next put.
  cache.setMaximumSize(1);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.contains("c"));
  cache.setMaximumSize(0);
  cache.put("d", image(2, 2));
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(ImageCacheTest, EvictsByDecodedBytes) {
  ImageCache cache;
  const std::size_t one = 10 * 10 * 4;
  // Room for two and a half images: 2 * 400 + 200 = 1000 bytes. Two take 800; a third would make
  // 1200, so the oldest has to go.
  cache.setMaximumSizeBytes(2 * one + one / 2);
  cache.put("a", image(10, 10));
  cache.put("b", image(10, 10));
  EXPECT_EQ(cache.sizeBytes(), 2 * one);
  cache.put("c", image(10, 10));
  EXPECT_FALSE(cache.contains("a"));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.sizeBytes(), 2 * one);

  // 100 * 100 * 4 = 40000 bytes against a limit of 1000. The two images already kept must not be
  // thrown out for one that cannot fit.
  cache.put("huge", image(100, 100));
  EXPECT_FALSE(cache.contains("huge")) << "larger than the whole limit: not kept";
  EXPECT_EQ(cache.size(), 2u);
  cache.put("b", image(5, 5));  // replacing counts the new size
  EXPECT_EQ(cache.sizeBytes(), one + 5 * 5 * 4);
  // The cache holds c with 400 bytes and b with 100. At a limit of 400 the older c goes and b
  // stays.
  cache.setMaximumSizeBytes(one);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache.contains("b")) << "the most recently put";
}

// Surfaces ready for cairo share the images' limits and order; each key answers only its own kind.
TEST_F(ImageCacheTest, KeepsSurfacesUnderTheSameLimits) {
  ImageCache cache;
  const std::size_t one = 10 * 10 * 4;
  cache.setMaximumSizeBytes(2 * one + one / 2);
  // ARGB32 is also 4 bytes a pixel, so this surface weighs 400 bytes, as much as a 10 x 10 image.
  const auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  cache.putSurface("s", surface);
  cache.put("a", image(10, 10));
  EXPECT_EQ(cache.sizeBytes(), 2 * one);
  EXPECT_FALSE(cache.get("s"));
  EXPECT_FALSE(cache.getSurface("a"));
  EXPECT_EQ(cache.getSurface("s")->cobj(), surface->cobj());  // now the most recently used
  // The surface was put before a but has been fetched since, so a is now the oldest and makes
  // room.
  cache.put("b", image(10, 10));
  EXPECT_FALSE(cache.contains("a"));
  EXPECT_TRUE(cache.contains("s"));
  cache.putSurface("huge", Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 100, 100));
  EXPECT_FALSE(cache.contains("huge")) << "larger than the whole limit: not kept";
  cache.evict("s");
  EXPECT_EQ(cache.sizeBytes(), one);
}

TEST_F(ImageCacheTest, LoadDecodesAFileAndKeepsIt) {
  ImageCache cache;
  std::string path = writePng("anh.png", 12, 7);
  auto loaded = loadAndWait(cache, path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->get_width(), 12);
  EXPECT_EQ(loaded->get_height(), 7);
  EXPECT_EQ(cache.get(path), loaded);
  EXPECT_EQ(loadAndWait(cache, path), loaded) << "cached: the same image, still on a later turn";
}

TEST_F(ImageCacheTest, LoadsOfOneKeyAtOnceShareOneDecode) {
  ImageCache cache;
  std::string path = writePng("chung.png", 4, 4);
  std::vector<ImageCache::Image> answers;
  // All three loads start before the loop turns, so none can find the image already cached by an
  // answered one. Separate decodes would give separate pixbufs, which the pointer comparisons
  // below would catch.
  for (int i = 0; i < 3; ++i) cache.load(path, [&](const ImageCache::Image& loaded) { answers.push_back(loaded); });
  ASSERT_TRUE(test::pollUntil([&] { return answers.size() == 3; }));
  EXPECT_TRUE(answers[0]);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(answers[1], answers[2]);
}

TEST_F(ImageCacheTest, LoadBytesDecodesFromMemory) {
  ImageCache cache;
  std::string path = writePng("tai-ve.png", 3, 9);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator stop this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ImageCache::Image result;
  // The address serves as the cache key; the picture comes from the bytes passed in.
  cache.loadBytes("https://máy-chủ/ảnh/1", bytes, [&](const ImageCache::Image& loaded) { result = loaded; });
  ASSERT_TRUE(test::pollUntil([&] { return static_cast<bool>(result); }));
  EXPECT_EQ(result->get_height(), 9);
  EXPECT_TRUE(cache.contains("https://máy-chủ/ảnh/1"));
}

TEST_F(ImageCacheTest, UndecodableFilesAnswerNoneAndAreReportedQuietly) {
  ImageCache cache;
  struct Case {
    const char* what;
    std::string path;
  };
  // The first case starts with a real PNG signature, so it fails on the content after it; the
  // second has an image's extension but no image signature.
  const Case cases[] = {
      {"corrupt", writeBytes("hong.png", "\x89PNG\r\n\x1a\n" "không phải ảnh")},
      {"not an image", writeBytes("ghi-chu.jpg", "chỉ là chữ")},
      {"missing", dir + "/khong-co.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new collector for each case, so the count of one below belongs to this path alone.
    test::ToolkitErrors caught;
    EXPECT_FALSE(loadAndWait(cache, c.path));
    ASSERT_EQ(caught.errors.size(), 1u);
    EXPECT_EQ(caught.errors[0].library, "image resource service");
    EXPECT_TRUE(caught.errors[0].silent);
    EXPECT_NE(caught.errors[0].exception.find(c.path), std::string::npos);
    EXPECT_FALSE(cache.contains(c.path));
  }
}

TEST_F(ImageCacheTest, AnswerForADestroyedCacheIsDropped) {
  std::string path = writePng("muon.png", 4, 4);
  bool answered = false;
  {
    ImageCache cache;
    // The cache ends with this block before the loop has turned, so the answer is still
    // outstanding when its owner goes away.
    cache.load(path, [&](const ImageCache::Image&) { answered = true; });
  }
  // Bounded wait for the worker; the answer must never come.
  for (int turn = 0; turn < 200; ++turn) {
    test::drainContext();
    g_usleep(1000);
  }
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace qv
