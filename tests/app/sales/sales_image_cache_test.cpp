// The product picture cache against the scripted server on loopback, on a manual clock: file
// names, one download per address, the ".part" file, refused and silent answers, empty files,
// the prefetch four at a time and its prune, and the prefetch after a catalogue sync.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_diagnostic_log.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_image_cache.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::sales {
namespace {

namespace fs = std::filesystem;
using server::test::kWaitGuardSeconds;
using server::test::SharedManualClock;

// Binary mode keeps the picture's bytes as they are. A file that cannot be opened reads as an
// empty text, which then fails the comparison with the expected bytes.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the folder first, since tests place files before the cache exists. The stream is a
// temporary that closes at the end of its statement, so the bytes are on disk when the function
// returns.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The n bytes the server's /blob/<n> answers.
std::string blobBytes(int n) {
  std::string bytes(n, '\0');
  // Byte 0 is 7, byte 1 is 38, and byte 9 wraps round from 286 to 30, so bytes that are cut off or
  // shifted do not pass for the right ones.
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 31 + 7) % 256);
  return bytes;
}

// The extension comes from the last part of the path, in lower case, without the query or the
// fragment: "ao.png?v=3&w=1" gives ".png". A type outside the known ones, a trailing slash and a
// text that is no address get ".img", so each address still has a usable file name.
TEST(ProductImageNames, AreTwentyFourDigitsOfTheDigestAndAKnownExtension) {
  // SHA-1 of "abc" is a9993e364706816aba3e25717850c26c9cd0d89d.
  EXPECT_EQ(ProductImageCache::fileNameFor("abc"), "a9993e364706816aba3e2571.img");
  struct Case {
    const char* url;
    const char* extension;
  } cases[] = {
      {"https://shop.example/p/ao.JPG", ".jpg"},   {"https://shop.example/p/ao.jpeg", ".jpeg"},
      {"http://shop.example/p/ao.png?v=3&w=1", ".png"}, {"https://shop.example/p/ao.WebP", ".webp"},
      {"https://shop.example/p/ao.gif#top", ".gif"},   {"https://shop.example/p/logo.svg", ".img"},
      {"https://shop.example/p/ao", ".img"},           {"https://shop.example/p.png/", ".img"},
      {"https://shop.example/p/ao.", ".img"},          {"not an address", ".img"},
      {"", ".img"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(imageExtensionOf(c.url), c.extension);
    const std::string name = ProductImageCache::fileNameFor(c.url);
    EXPECT_EQ(name.size(), 24 + std::string(c.extension).size());
    // The first character that is no lower-case hex digit stands at index 24, the dot, so the
    // digest part is exactly 24 digits long.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 24u);
    EXPECT_TRUE(name.ends_with(c.extension));
  }
  const std::string longUrl = "https://shop.example/" + std::string(5000, 'x') + ".png?" + std::string(300, 'q');
  // 24 digits and ".png" make 28 characters whatever the length of the address, so a long one
  // cannot run into the file system's limit on names.
  EXPECT_EQ(ProductImageCache::fileNameFor(longUrl).size(), 28u);
}

class ImageCacheTest : public ::testing::Test {
 protected:
  fs::path folder() const { return dir_.path() / kProductImageFolder; }
  // Waits until the cache has listed its folder, as cachedPath answers from that index. Files that
  // should count as already present must therefore be written before this call.
  std::shared_ptr<ProductImageCache> makeCache(ProductImageCache::Limits limits = ProductImageCache::Limits{}) {
    cache_ = ProductImageCache::create(folder(), limits);
    bool indexed = false;
    cache_->whenIndexed([&] { indexed = true; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return indexed; }, nullptr, kWaitGuardSeconds));
    return cache_;
  }
  std::optional<std::string> resolve(const std::string& url) {
    // Two levels: the outer optional says whether the callback has come, the inner one is its
    // answer. A refused picture answers nullopt, which must not look like no answer yet.
    std::optional<std::optional<std::string>> slot;
    cache_->resolve(url, [&](std::optional<std::string> path) { slot = std::move(path); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return slot.has_value(); }, nullptr, kWaitGuardSeconds));
    return slot.value_or(std::nullopt);
  }
  // Counts what reached the server, so a test can tell a picture read from the folder from one
  // downloaded again.
  int getsOf(const std::string& path) {
    int n = 0;
    for (const Json& request : server_.requests()) {
      n += request.value("method", "") == "GET" && request.value("path", "") == path ? 1 : 0;
    }
    return n;
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    // The error code overloads keep a folder that does not exist yet from throwing; it then reads
    // as having no files.
    std::error_code ignored;
    for (fs::directory_iterator it(folder(), ignored), end; !ignored && it != end; it.increment(ignored)) {
      names.insert(it->path().filename().string());
    }
    return names;
  }

  SharedManualClock clock_;
  // Members are destroyed in reverse order: the cache goes first, then its folder and the server,
  // and the manual clock goes last, so nothing that waits on the clock outlives it.
  ScopedClock scoped_{clock_};
  qv::test::TestServer server_;
  qv::test::TempFolder dir_{"qv-sales-images"};
  std::shared_ptr<ProductImageCache> cache_;
};

// The second ask comes while the first download is still running and joins it, so both callbacks
// get the same path from one request. The .part file must be gone at the end, as the finished
// picture stands under its final name alone.
TEST_F(ImageCacheTest, TwoAsksOfOneAddressShareOneDownloadThroughThePartFile) {
  const std::string url = server_.url("files/product-ao-thun.png");
  const std::string name = ProductImageCache::fileNameFor(url);
  // What an interrupted download left is written over, never taken for the picture.
  writeFile(folder() / (name + ".part"), "half a picture");
  makeCache();
  EXPECT_EQ(cache_->cachedPath(url), std::nullopt);

  std::vector<std::optional<std::string>> answers;
  for (int ask = 0; ask < 2; ++ask) cache_->resolve(url, [&](std::optional<std::string> p) { answers.push_back(p); });
  // Checked before the loop runs again, while both asks are still waiting.
  EXPECT_EQ(cache_->downloadsInFlight(), 1u);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return answers.size() == 2; }, nullptr, kWaitGuardSeconds));
  const std::string expected = (folder() / name).string();
  EXPECT_EQ(answers[0], expected);
  EXPECT_EQ(answers[1], expected);
  EXPECT_EQ(getsOf("/files/product-ao-thun.png"), 1);
  EXPECT_EQ(files(), std::set<std::string>{name});
  EXPECT_EQ(readFile(expected), readFile(fs::path(qv::test::TestServer::fixturesDir()) / "files" / "product-ao-thun.png"));
  EXPECT_EQ(cache_->cachedPath(url), expected);

  // Known now: the next ask reads the file and sends nothing.
  EXPECT_EQ(resolve(url), expected);
  EXPECT_EQ(getsOf("/files/product-ao-thun.png"), 1);
  // Pictures are web downloads: the account's credentials never go with them.
  for (const Json& request : server_.requests()) {
    EXPECT_FALSE(request["headers"].contains("authorization"));
    EXPECT_FALSE(request["headers"].contains("cookie"));
  }
}

// Only http and https addresses are fetched. A path on its own has no host to ask, and another
// scheme is refused; both answer nullopt without a request.
TEST_F(ImageCacheTest, AnAddressThatIsNotAWebAddressAsksNothing) {
  makeCache();
  for (const char* url : {"", "ftp://shop.example/a.png", "/files/product-ao-thun.png", "files/a.png"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(resolve(url), std::nullopt);
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ImageCacheTest, RefusedTooLargeCutOrSilentAnswersLeaveNoFile) {
  // One byte above the limit, 20971521 bytes, so the row tests the limit itself and not just some
  // very large file.
  constexpr int kTooLarge = 20 * 1024 * 1024 + 1;
  struct Case {
    const char* name;
    std::string path;
    Json rule;            // null: the route's own answer
    bool silent = false;  // nothing comes until the silence limit passes
  } cases[] = {
      {"not found", "/files/missing.png", nullptr},
      {"a status of its own", "/files/product-ao-thun.png", {{"status", 503}, {"body", "busy"}}},
      {"above 20 MiB", "/blob/" + std::to_string(kTooLarge), nullptr},
      {"cut halfway", "/files/product-ao-thun.png", {{"truncate", true}}},
      {"silent", "/files/product-ao-thun.png", {{"silent", true}}, true},
  };
  makeCache();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the scripts and the recorded requests of the previous row, so the counts of 1 and 2
    // below hold for this row alone.
    server_.reset();
    if (!c.rule.is_null()) {
      Json rule = c.rule;
      // The path is added to a copy of the rule, since the table's rows are const, and it keeps
      // the rule from touching other requests.
      rule["path"] = c.path;
      server_.script(Json::array({rule}));
    }
    const std::string url = server_.url(c.path.substr(1));
    std::optional<std::optional<std::string>> slot;
    cache_->resolve(url, [&](std::optional<std::string> path) { slot = std::move(path); });
    if (c.silent) {
      // The request must have reached the server before the clock moves, or the time would pass
      // before there is a silence to measure.
      ASSERT_TRUE(qv::test::pollUntil([&] { return getsOf(c.path) == 1; }, nullptr, kWaitGuardSeconds));
      // Quiet for less than the limit is still waited for.
      clock_.advance(29'999);
      // Lets callbacks that are already due run first; without this the check that nothing was
      // answered would prove nothing.
      qv::test::drainContext();
      EXPECT_FALSE(slot.has_value());
      EXPECT_EQ(cache_->downloadsInFlight(), 1u);
      // The last millisecond makes 30000 in all, the point at which the silent download is given
      // up.
      clock_.advance(1);
    }
    ASSERT_TRUE(qv::test::pumpUntil([&] { return slot.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(*slot, std::nullopt);
    EXPECT_EQ(cache_->downloadsInFlight(), 0u);
    EXPECT_EQ(cache_->cachedPath(url), std::nullopt);
    EXPECT_EQ(files(), std::set<std::string>{}) << "neither the picture nor its .part";
    if (c.path.starts_with("/blob/")) {
      const auto& logged = core::DiagnosticLog::instance().earlyBuffer();
      ASSERT_FALSE(logged.empty());
      EXPECT_EQ(logged.back().tag, "sales");
      // The log entry must name the address, so that a missing picture can be traced to its
      // source.
      EXPECT_NE(logged.back().error.find("picture refused " + url), std::string::npos) << logged.back().error;
    }
    // Nothing is remembered of a failure: the next ask tries again.
    server_.script(Json::array({{{"path", c.path}, {"status", 404}, {"body", "gone"}}}));
    EXPECT_EQ(resolve(url), std::nullopt);
    // One request from the first ask and one from the retry. A remembered failure would leave the
    // count at 1.
    EXPECT_EQ(getsOf(c.path), 2);
  }
}

// The limit comes from the Limits handed to create, so half a second on the manual clock is enough
// to end a download that would otherwise be waited for much longer.
TEST_F(ImageCacheTest, TheSilenceLimitCanBeSetShorter) {
  ProductImageCache::Limits limits;
  limits.silenceMs = 500;
  makeCache(limits);
  server_.script(Json::array({{{"path", "/files/product-ao-thun.png"}, {"silent", true}}}));
  std::optional<std::optional<std::string>> slot;
  cache_->resolve(server_.url("files/product-ao-thun.png"), [&](std::optional<std::string> p) { slot = p; });
  ASSERT_TRUE(qv::test::pollUntil([&] { return getsOf("/files/product-ao-thun.png") == 1; }, nullptr, kWaitGuardSeconds));
  clock_.advance(500);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return slot.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(*slot, std::nullopt);
  EXPECT_TRUE(files().empty());
}

// A file of no bytes cannot be shown, so the index leaves it out and the next ask downloads over
// it. The same holds for an answer without bytes: it gives no path and leaves no file behind.
TEST_F(ImageCacheTest, AnEmptyFileCountsAsMissingAndIsFetchedAgain) {
  const std::string url = server_.url("blob/300");
  const fs::path file = folder() / ProductImageCache::fileNameFor(url);
  writeFile(file, "");
  makeCache();
  EXPECT_EQ(cache_->cachedPath(url), std::nullopt);
  EXPECT_EQ(resolve(url), file.string());
  EXPECT_EQ(getsOf("/blob/300"), 1);
  EXPECT_EQ(readFile(file), blobBytes(300));
  // An empty answer is no picture either.
  const std::string empty = server_.url("blob/0");
  EXPECT_EQ(resolve(empty), std::nullopt);
  EXPECT_EQ(cache_->cachedPath(empty), std::nullopt);
  EXPECT_FALSE(fs::exists(folder() / ProductImageCache::fileNameFor(empty)));
}

TEST_F(ImageCacheTest, ThePrefetchRunsFourAtATimeAndPrunesAllButTheCatalogueAndPartFiles) {
  std::vector<std::string> urls;
  // Ten different addresses, 100 to 109 bytes long, so at four at a time the queue has to refill
  // more than once.
  for (int i = 0; i < 10; ++i) urls.push_back(server_.url("blob/" + std::to_string(100 + i)));
  // Already here: kept and not asked for.
  const std::string kept = server_.url("files/product-ao-thun.png");
  urls.push_back(kept);
  writeFile(folder() / ProductImageCache::fileNameFor(kept), "kept picture");
  // Of another store's catalogue: deleted. An unfinished download: left alone.
  const std::string stale = ProductImageCache::fileNameFor("https://other.example/x.png");
  writeFile(folder() / stale, "stale picture");
  writeFile(folder() / "0123456789abcdef01234567.png.part", "in flight");
  // Neither an address that is no web download nor a repeat of the first one may add a request:
  // the counts below stay at ten.
  urls.push_back("data:image/png;base64,AAAA");
  urls.push_back(urls.front());
  makeCache();

  // Holding the answers keeps the first four requests open long enough to be counted; otherwise
  // they could end before the server's figures are read.
  server_.script(Json::array({{{"path", "/blob/*"}, {"hold", "pictures"}}}));
  std::optional<int> fetched;
  prefetchProductImages(cache_, urls, [&](int n) { fetched = n; });
  ASSERT_TRUE(qv::test::pollUntil([&] { return server_.stats().value("inFlight", 0) == 4; }, nullptr,
                                  kWaitGuardSeconds));
  EXPECT_EQ(cache_->downloadsInFlight(), 4u);
  // Later requests are held as they arrive, so one release is not enough. Each pass lets the
  // waiting ones go, then waits until new ones have come in or the prefetch has finished. Dropping
  // the second half of that condition would leave the last pass waiting in vain.
  while (!fetched) {
    server_.control("POST", "/__control/release", {{"hold", "pictures"}});
    ASSERT_TRUE(qv::test::pollUntil([&] { return fetched || server_.stats().value("inFlight", 0) > 0; }, nullptr,
                                    kWaitGuardSeconds));
    qv::test::drainContext();
  }
  // Counts the pictures downloaded, so the one that was already in the folder is not part of it.
  EXPECT_EQ(*fetched, 10);
  // The highest number at any time in the run, which also covers the moments between the passes
  // where the loop above does not look.
  EXPECT_EQ(server_.stats().value("maxInFlight", 0), 4);
  EXPECT_EQ(getsOf("/files/product-ao-thun.png"), 0);
  EXPECT_EQ(server_.requests().size(), 10u);

  std::set<std::string> expected{"0123456789abcdef01234567.png.part"};
  for (const std::string& url : urls) {
    // The same names the prune has to keep: the repeated address falls together in the set, and
    // the data address has no file. The stale picture is missing from the expected set, so it must
    // have been deleted.
    if (url.starts_with("http")) expected.insert(ProductImageCache::fileNameFor(url));
  }
  EXPECT_EQ(files(), expected);
  // Same bytes as before, so the file was neither fetched again nor overwritten.
  EXPECT_EQ(readFile(folder() / ProductImageCache::fileNameFor(kept)), "kept picture");
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(cache_->cachedPath(urls[i]));
}

// An empty list of addresses keeps nothing, so the prune deletes the one picture. The index has to
// forget it too: otherwise cachedPath would hand out the path of a deleted file and the ask after
// it would never download the picture again.
TEST_F(ImageCacheTest, ThePruneForgetsWhatItDeleted) {
  const std::string url = server_.url("blob/64");
  writeFile(folder() / ProductImageCache::fileNameFor(url), "old picture");
  makeCache();
  ASSERT_TRUE(cache_->cachedPath(url));
  std::optional<int> fetched;
  prefetchProductImages(cache_, {}, [&](int n) { fetched = n; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fetched.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(*fetched, 0);
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(cache_->cachedPath(url), std::nullopt);
  EXPECT_EQ(resolve(url), (folder() / ProductImageCache::fileNameFor(url)).string());
  EXPECT_EQ(getsOf("/blob/64"), 1);
}

// The catalogue sync of an account session fills the account's picture folder.
class CatalogPicturesTest : public ::testing::Test {
 protected:
  SharedManualClock clock_;
  // Declared before the fixture, so the manual clock is in place while the session is built and
  // stays until the session is gone.
  ScopedClock scoped_{clock_};
  shell::test::ShellFixture fixture_;
};

// The wrapping the sales API puts around its answers; the payload goes under data.
Json success(Json data) { return {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

TEST_F(CatalogPicturesTest, ASyncPrefetchesTheProductAndVariantPictures) {
  ASSERT_TRUE(fixture_.openSession());
  const std::string shirt = fixture_.server.url("files/product-ao-thun.png");
  const std::string jeans = fixture_.server.url("files/product-quan-jean.png");
  // Covers where a picture may stand: on the product, on a variant, and on both with the same
  // address. The variant without an image and the path that is no web address must not lead to a
  // request.
  Json products = Json::array({
      {{"id", 1}, {"name", "Áo thun"}, {"image", shirt}},
      {{"id", 2}, {"name", "Quần jean"}, {"image", ""}, {"variants", Json::array({{{"name", "30"}, {"image", jeans}},
                                                                                   {{"name", "32"}, {"image", shirt}},
                                                                                   {{"name", "34"}}})}},
      {{"id", 3}, {"name", "Thép"}, {"image", "/local/path.png"}},
  });
  // Both actions share one path, so the rules tell them apart by action as well. has_more is
  // false, so the sync ends after this page.
  fixture_.server.script(Json::array(
      {{{"path", "/api/v1/app/api-sales"}, {"action", "catalog_version"}, {"status", 200},
        {"body", success({{"version", "v1"}})}},
       {{"path", "/api/v1/app/api-sales"}, {"action", "products"}, {"status", 200},
        {"body", success({{"products", products}, {"has_more", false}})}}}));
  std::optional<CatalogSyncResult> result;
  syncPosCatalog(*fixture_.scope, "store-1", true, [&](CatalogSyncResult r) { result = std::move(r); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(result->changed);

  auto cache = fixture_.scope->read(productImageCacheProvider);
  EXPECT_EQ(cache->folder(), fixture_.session->folders().dataFolder() / "sales_images");
  // The sync's result does not wait for the pictures, so they are waited for separately, until the
  // cache knows both.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return cache->cachedPath(shirt) && cache->cachedPath(jeans); }, nullptr,
                                  kWaitGuardSeconds));
  int gets = 0;
  for (const Json& request : fixture_.server.requests()) {
    if (!request.value("path", "").starts_with("/files/")) continue;
    ++gets;
    EXPECT_EQ(request.value("method", ""), "GET");
    // The account's token goes to its API only, never with a picture.
    EXPECT_FALSE(request["headers"].contains("authorization"));
  }
  // The shirt's address appears twice and the jeans' once, so two downloads cover the three
  // places.
  EXPECT_EQ(gets, 2);
}

}  // namespace
}  // namespace qv::sales
