// The product thumbnail in a real window, its pictures downloaded from the scripted server: the
// placeholder while the picture comes, the picture fitted inside the box, one download for two
// thumbnails, and never the old address's picture after the address changed.
#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sales/views/sales_views_product_thumbnail.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::sales {
namespace {

// An upper bound only: each wait ends as soon as its condition holds. pollUntil takes it in
// seconds, waitUntil in milliseconds, hence the factor of 1000.
constexpr int kGuardSeconds = 30;
// The two fixture pictures: one colour each.
constexpr std::array<int, 3> kShirtRed{208, 40, 24};     // 48 x 32
constexpr std::array<int, 3> kJeansBlue{24, 72, 208};    // 32 x 48
// Written with the leading slash, as the server records a path; url() strips it before it builds
// the address.
constexpr char kShirtPath[] = "/files/product-ao-thun.png";
constexpr char kJeansPath[] = "/files/product-quan-jean.png";

// Allows 10 steps per channel for drawing and scaling. The two fixture colours differ by 184 in
// red and in blue, so one never passes for the other.
bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 10) return false;
  }
  return true;
}

class ThumbnailTest : public test::UiTest {
 protected:
  ThumbnailTest() : test::UiTest(420, 240) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  // Each name gets its own folder, so a cache starts without the files another one kept.
  std::shared_ptr<ProductImageCache> newCache(const std::string& name) {
    return ProductImageCache::create(dir_.path() / name / kProductImageFolder);
  }
  std::string url(const char* path) { return server_.url(std::string(path).substr(1)); }
  int getsOf(const std::string& path) {
    int n = 0;
    for (const Json& request : server_.requests()) n += request.value("path", "") == path ? 1 : 0;
    return n;
  }
  // Lets go the answers scripted with this hold. Until then the request has arrived but stays
  // unanswered, which is what makes the placeholder observable.
  void release(const char* hold) { server_.control("POST", "/__control/release", {{"hold", hold}}); }
  // The colour at the middle of the thumbnail once its last change is drawn.
  std::array<int, 3> middleOf(ProductThumbnail& thumbnail) {
    // Pending work runs first and the frame is awaited after it; the other way round the pixel
    // could come from before the change.
    test::waitForIdle();
    test::waitForFrame(thumbnail);
    return test::pixelAt(thumbnail, thumbnail.get_allocated_width() / 2, thumbnail.get_allocated_height() / 2);
  }
  // No download in flight is not enough, because the picture may still have to be decoded and
  // shown after its file has come.
  bool settled(const std::shared_ptr<ProductImageCache>& cache, ProductThumbnail& thumbnail) {
    return cache->downloadsInFlight() == 0 && thumbnail.showsPicture();
  }

  qv::test::TestServer server_;
  qv::test::TempFolder dir_{"qv-sales-thumbs"};
};

TEST_F(ThumbnailTest, TwoThumbnailsShowThePlaceholderThenThePictureOfOneDownload) {
  auto cache = newCache("two");
  server_.script(Json::array({{{"path", kShirtPath}, {"hold", "picture"}}}));
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 20);
  std::vector<ProductThumbnail*> thumbnails;
  for (int i = 0; i < 2; ++i) {
    thumbnails.push_back(Gtk::make_managed<ProductThumbnail>(cache, url(kShirtPath), 96, 96));
    // Keeps the thumbnail from being stretched to the height of the row, since the pixel checks
    // count on a box of 96 by 96.
    thumbnails.back()->set_valign(Gtk::ALIGN_START);
    row->pack_start(*thumbnails.back(), Gtk::PACK_SHRINK);
  }
  show(*row);
  ASSERT_TRUE(qv::test::pollUntil([&] { return getsOf(kShirtPath) == 1; }, nullptr, kGuardSeconds));
  for (ProductThumbnail* thumbnail : thumbnails) {
    EXPECT_FALSE(thumbnail->showsPicture());
    EXPECT_FALSE(near(middleOf(*thumbnail), kShirtRed)) << "the placeholder while the picture comes";
  }
  screenshot("sales-thumbnail-placeholder");

  release("picture");
  // The second thumbnail is checked by itself, as the download they share may be shown by the
  // first one before it.
  ASSERT_TRUE(test::waitUntil([&] { return settled(cache, *thumbnails[0]) && thumbnails[1]->showsPicture(); },
                              kGuardSeconds * 1000));
  for (ProductThumbnail* thumbnail : thumbnails) {
    EXPECT_TRUE(near(middleOf(*thumbnail), kShirtRed));
    // A wide picture fits inside a square box: bands above and below stay clear of it.
    EXPECT_FALSE(near(test::pixelAt(*thumbnail, 48, 4), kShirtRed));
    // The 48 x 32 picture doubles to 96 x 64 and leaves bands of 16 above and below. The point
    // (48, 4) lies in the upper band, (2, 48) close to the picture's left edge.
    EXPECT_TRUE(near(test::pixelAt(*thumbnail, 2, 48), kShirtRed));
  }
  EXPECT_EQ(getsOf(kShirtPath), 1);
  screenshot("sales-thumbnail-pictures");

  // A thumbnail made later takes the kept file without asking again.
  auto* later = Gtk::make_managed<ProductThumbnail>(cache, url(kShirtPath), 64, 64);
  row->pack_start(*later, Gtk::PACK_SHRINK);
  // The row was shown before this child was added, and GTK does not show a later child by itself.
  later->show();
  ASSERT_TRUE(test::waitUntil([&] { return later->showsPicture(); }, kGuardSeconds * 1000));
  EXPECT_TRUE(near(middleOf(*later), kShirtRed));
  EXPECT_EQ(getsOf(kShirtPath), 1);
}

TEST_F(ThumbnailTest, AfterTheAddressChangedTheOldPictureNeverShows) {
  struct Case {
    const char* name;
    const char* firstAnswer;  // the hold released first
  } cases[] = {{"the old answer comes first", "old"}, {"the new answer comes first", "new"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the requests of the round before, so that getsOf counts from 0 again. The new cache
    // matters as well: with a kept file the address would not be asked for.
    server_.reset();
    server_.script(Json::array({{{"path", kShirtPath}, {"hold", "old"}}, {{"path", kJeansPath}, {"hold", "new"}}}));
    auto cache = newCache(c.firstAnswer);
    auto* thumbnail = Gtk::make_managed<ProductThumbnail>(cache, url(kShirtPath), 96, 96);
    show(*thumbnail);
    // The address may change only after the old request has reached the server, or there would be
    // no old answer to arrive late.
    ASSERT_TRUE(qv::test::pollUntil([&] { return getsOf(kShirtPath) == 1; }, nullptr, kGuardSeconds));
    thumbnail->setUrl(url(kJeansPath));
    ASSERT_TRUE(qv::test::pollUntil([&] { return getsOf(kJeansPath) == 1; }, nullptr, kGuardSeconds));

    const bool oldFirst = std::string(c.firstAnswer) == "old";
    release(c.firstAnswer);
    // One answer is still held, so one download stays in flight. Only when the new answer came
    // first is there a picture to wait for.
    ASSERT_TRUE(test::waitUntil([&] { return cache->downloadsInFlight() == 1 && (oldFirst || thumbnail->showsPicture()); },
                                kGuardSeconds * 1000));
    const auto between = middleOf(*thumbnail);
    EXPECT_FALSE(near(between, kShirtRed));
    // With the old answer first the placeholder still shows; with the new one first the blue
    // picture is already there.
    EXPECT_EQ(near(between, kJeansBlue), !oldFirst);
    EXPECT_EQ(thumbnail->showsPicture(), !oldFirst);

    release(oldFirst ? "new" : "old");
    // When the new answer came first the picture shows already, so here it is the count of
    // downloads that waits for the late old answer.
    ASSERT_TRUE(test::waitUntil([&] { return settled(cache, *thumbnail); }, kGuardSeconds * 1000));
    EXPECT_TRUE(near(middleOf(*thumbnail), kJeansBlue));
    EXPECT_EQ(thumbnail->path(), cache->cachedPath(url(kJeansPath)));
    // Both files are kept; only the new address's picture is shown.
    EXPECT_TRUE(cache->cachedPath(url(kShirtPath)));
    // Takes the thumbnail out of the window before the next round shows its own.
    gtk_widget_destroy(GTK_WIDGET(thumbnail->gobj()));
  }
}

TEST_F(ThumbnailTest, WhatIsNoPictureKeepsThePlaceholder) {
  auto cache = newCache("none");
  struct Case {
    const char* name;
    std::string url;
    bool fetched;  // a file is kept, but it does not decode
  } cases[] = {
      {"not a picture", server_.url("blob/500"), true},
      {"not found", server_.url("files/missing.png"), false},
      {"not a web address", "/files/product-ao-thun.png", false},
  };
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  std::vector<ProductThumbnail*> thumbnails;
  for (const Case& c : cases) {
    thumbnails.push_back(Gtk::make_managed<ProductThumbnail>(cache, c.url, 64, 64));
    row->pack_start(*thumbnails.back(), Gtk::PACK_SHRINK);
  }
  show(*row);
  ASSERT_TRUE(qv::test::pollUntil([&] { return getsOf("/blob/500") == 1 && getsOf("/files/missing.png") == 1; },
                                  nullptr, kGuardSeconds));
  // The first thumbnail gets a path although it never shows a picture: having the file and showing
  // it are separate states.
  ASSERT_TRUE(test::waitUntil([&] { return cache->downloadsInFlight() == 0 && thumbnails[0]->path(); },
                              kGuardSeconds * 1000));
  for (std::size_t i = 0; i < thumbnails.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_FALSE(thumbnails[i]->showsPicture());
    EXPECT_EQ(static_cast<bool>(cache->cachedPath(cases[i].url)), cases[i].fetched);
  }
  // Two requests in all: the bare path sent none, and neither of the others was asked for twice.
  EXPECT_EQ(server_.requests().size(), 2u);
}

}  // namespace
}  // namespace qv::sales
