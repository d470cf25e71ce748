/*
 * Keeps product pictures as files in one folder, named by a hash of their address, and answers
 * requests with a path or none. Folder and file work runs on workers, while the callbacks share
 * the set of finished names, the waiting callers and the HTTP clients. resolve waits for the first
 * folder listing, then answers from the set or joins the callers of a download, whom settle
 * releases together. prefetchProductImages runs several such requests side by side and then
 * deletes the files outside its list. Pending work holds the cache weakly, so a download cut off
 * by its destruction gets no answer.
 */
#include "app/sales/state/sales_image_cache.h"

#include <glib.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_private_files.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "platform/http/platform_http.h"
#include "platform/worker/platform_worker.h"

namespace qv::sales {

namespace image_cache {

namespace fs = std::filesystem;

// Taken from the 40 hex digits of a SHA-1. Another length changes the names, so pictures already
// on disk would no longer be found.
constexpr std::size_t kNameDigits = 24;

void onNextTurn(std::function<void()> fn) { invokeOnContext(g_main_context_get_thread_default(), std::move(fn)); }

// Unfinished downloads carry this ending: the listing leaves them out and pruning leaves them in
// place.
bool isPartName(const std::string& name) { return name.ends_with(".part"); }

// The non-empty finished files of the folder by name; a missing folder holds none. Worker thread.
std::set<std::string> listFiles_worker(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (isPartName(name) || !it->is_regular_file(ignored)) continue;
    const auto size = it->file_size(ignored);
    // An empty file stays out of the set, so its picture is fetched again.
    if (!ignored && size > 0) names.insert(name);
  }
  return names;
}

// Deletes the files of the folder that keep does not name, ".part" files aside; answers the names
// it deleted. Worker thread.
std::vector<std::string> pruneFiles_worker(const fs::path& folder, const std::set<std::string>& keep) {
  std::vector<std::string> deleted;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (isPartName(name) || keep.count(name)) continue;
    std::error_code ignored;
    // Reports only files really removed, so the cache keeps the names of those that could not be
    // deleted.
    if (fs::remove(it->path(), ignored)) deleted.push_back(name);
  }
  return deleted;
}

// Whether a finished download is a picture to keep; one that is not is deleted. Worker thread.
bool keepDownload_worker(const std::string& target, bool picture) {
  std::error_code error;
  const auto size = fs::file_size(target, error);
  if (picture && !error && size > 0) return true;
  fs::remove(target, error);
  return false;
}

// The clients of running downloads, by address; one is dropped on a later turn than its own answer.
struct Transfers {
  std::unordered_map<std::string, std::unique_ptr<HttpClient>> clients;
};

}  // namespace image_cache

std::string imageExtensionOf(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return ".img";
  // The path comes without the query, and only its last segment counts: /v1.2/A.JPG?w=200 gives
  // ".jpg", while /v1.2/photo gives ".img" despite the dot in the folder.
  const std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);
  const auto slash = path.find_last_of('/');
  const std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = segment.find_last_of('.');
  if (dot == std::string::npos) return ".img";
  std::string extension = segment.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  for (const char* known : {".jpg", ".jpeg", ".png", ".webp", ".gif"}) {
    if (extension == known) return extension;
  }
  return ".img";
}

// The name depends on the address alone, query included, so lookup, download and pruning agree on
// it without a stored table, even after a restart.
std::string ProductImageCache::fileNameFor(const std::string& url) {
  gchar* digest =
      g_compute_checksum_for_data(G_CHECKSUM_SHA1, reinterpret_cast<const guchar*>(url.data()), url.size());
  std::string name(digest, image_cache::kNameDigits);
  g_free(digest);
  return name + imageExtensionOf(url);
}

std::shared_ptr<ProductImageCache> ProductImageCache::create(std::filesystem::path folder, Limits limits) {
  auto cache = std::make_shared<ProductImageCache>(std::move(folder), limits);
  std::weak_ptr<ProductImageCache> weak = cache;
  core::runInBackground<std::set<std::string>>(
      [folder = cache->folder_] { return image_cache::listFiles_worker(folder); },
      [weak](std::set<std::string>& names) {
        auto self = weak.lock();
        if (!self) return;
        // The set goes in before the waiters run: a waiting resolve that found none would queue
        // itself again, with nothing left to call it.
        self->files_ = std::move(names);
        auto waiting = std::move(self->waitingForIndex_);
        for (auto& fn : waiting) fn();
      });
  return cache;
}

std::shared_ptr<ProductImageCache> ProductImageCache::create(std::filesystem::path folder) {
  return create(std::move(folder), Limits{});
}

ProductImageCache::ProductImageCache(std::filesystem::path folder, Limits limits)
    : folder_(std::move(folder)), limits_(limits), transfers_(std::make_unique<image_cache::Transfers>()) {}

// Defined here because the unique_ptr to Transfers needs the complete type, which this source file
// defines.
ProductImageCache::~ProductImageCache() = default;

// Asks the set in memory, not the disk; until the first listing is in, the answer is none even for
// a stored picture.
std::optional<std::string> ProductImageCache::cachedPath(const std::string& url) const {
  if (url.empty() || !files_) return std::nullopt;
  const std::string name = fileNameFor(url);
  if (!files_->count(name)) return std::nullopt;
  return (folder_ / name).string();
}

// Runs fn at once, inside the call, when the listing is in; otherwise later, in the order of the
// calls.
void ProductImageCache::whenIndexed(std::function<void()> fn) {
  if (files_) return fn();
  waitingForIndex_.push_back(std::move(fn));
}

void ProductImageCache::forgetFiles(const std::vector<std::string>& names) {
  if (!files_) return;
  for (const std::string& name : names) files_->erase(name);
}

void ProductImageCache::resolve(const std::string& url, PathDone done) {
  if (!url.starts_with("http")) {
    image_cache::onNextTurn([done = std::move(done)] { done(std::nullopt); });
    return;
  }
  if (!files_) {
    std::weak_ptr<ProductImageCache> weak = weak_from_this();
    waitingForIndex_.push_back([weak, url, done = std::move(done)] {
      if (auto self = weak.lock()) self->resolve(url, done);
    });
    return;
  }
  if (auto path = cachedPath(url)) {
    image_cache::onNextTurn([done = std::move(done), path] { done(path); });
    return;
  }
  // The first caller for an address starts the download and later ones only wait: three requests
  // in a row make one download and three answers. settle removes the entry, so a failed address
  // can be tried again.
  std::vector<PathDone>& waiting = inFlight_[url];
  waiting.push_back(std::move(done));
  if (waiting.size() == 1) download(url);
}

// Makes the folder, fetches the file, checks it and settles. While the cache lives, each ending
// has to reach settle: an entry left in inFlight_ would make later requests for the address wait
// on a download that is over.
void ProductImageCache::download(const std::string& url) {
  std::weak_ptr<ProductImageCache> weak = weak_from_this();
  core::runInBackground<bool>(
      [folder = folder_] {
        try {
          core::makePrivateFolder(folder);
          return true;
        } catch (const std::filesystem::filesystem_error&) {
          return false;
        }
      },
      [weak, url](bool made) {
        auto self = weak.lock();
        if (!self) return;
        if (!made) return self->settle(url, std::nullopt);
        HttpClient::Options options;
        options.connectTimeoutMs = self->limits_.connectTimeoutMs;
        options.receiveTimeoutMs = self->limits_.silenceMs;
        auto& client = self->transfers_->clients[url];
        client = std::make_unique<HttpClient>(options);
        // A plain GET: no token or cookie of the account goes to a picture's host.
        HttpRequest request;
        request.url = url;
        request.maxBodyBytes = self->limits_.maxBodyBytes;
        const std::string target = (self->folder_ / fileNameFor(url)).string();
        client->download(std::move(request), target, [weak, url, target](HttpResult result) {
          auto self = weak.lock();
          if (!self) return;
          // Not from inside the client's own answer.
          auto kept = self->transfers_->clients.find(url);
          if (kept != self->transfers_->clients.end()) {
            // std::function needs a copyable lambda, so the client moves from its unique_ptr into
            // a shared_ptr; it is destroyed together with the empty lambda that holds it.
            std::shared_ptr<HttpClient> dropped(std::move(kept->second));
            self->transfers_->clients.erase(kept);
            image_cache::onNextTurn([dropped] {});
          }
          if (!result.ok()) {
            // A picture larger than any picture is a wrong address or a hostile server: worth a line.
            if (result.error->cause == HttpErrorCause::TooLarge) {
              core::DiagnosticLog::instance().record(
                  "sales", "picture refused " + result.error->requestUrl + ": " + describeHttpError(*result.error), "",
                  true);
            }
            return self->settle(url, std::nullopt);
          }
          // Another success than 200 (204, 206) is not the picture, and an empty file is none.
          const bool picture = result.response.status == 200;
          core::runInBackground<bool>(
              [target, picture] { return image_cache::keepDownload_worker(target, picture); },
              [weak, url, target](bool kept) {
                auto self = weak.lock();
                if (!self) return;
                // Comes before settle, so that a waiter asking cachedPath already finds the
                // picture.
                if (kept && self->files_) self->files_->insert(fileNameFor(url));
                self->settle(url, kept ? std::optional<std::string>(target) : std::nullopt);
              },
              [weak, url](const std::string&) {
                if (auto self = weak.lock()) self->settle(url, std::nullopt);
              });
        });
      });
}

void ProductImageCache::settle(const std::string& url, std::optional<std::string> path) {
  auto it = inFlight_.find(url);
  if (it == inFlight_.end()) return;
  // The waiters are moved out and the entry erased first, since a callback may call resolve and
  // change inFlight_; a repeat for the same address then starts afresh.
  std::vector<PathDone> waiting = std::move(it->second);
  inFlight_.erase(it);
  for (const PathDone& done : waiting) done(path);
}

const Holder<std::shared_ptr<ProductImageCache>> productImageCacheProvider{
    "productImageCacheProvider", [](Ref& ref) {
      return ProductImageCache::create(ref.watch(session::sessionProvider)->folders().dataFolder() /
                                       kProductImageFolder);
    }};

namespace image_cache {

// One prefetch, shared by its chains of requests: next is their common position in selected, and
// running counts the chains not yet finished. The counters have no lock, so the steps must stay on
// one thread.
struct Prefetch {
  std::weak_ptr<ProductImageCache> cache;
  std::vector<std::string> selected;
  std::set<std::string> keep;
  std::size_t next = 0;
  int running = 0;
  int fetched = 0;
  std::function<void(int)> done;
};

// Deletes what keep does not name, including pictures fetched for other callers, and reports the
// fetched count even when deleting fails. If the cache is gone, done is not called.
void prune(const std::shared_ptr<Prefetch>& run) {
  auto cache = run->cache.lock();
  if (!cache) return;
  core::runInBackground<std::vector<std::string>>(
      [folder = cache->folder(), keep = run->keep] { return pruneFiles_worker(folder, keep); },
      [run](std::vector<std::string>& deleted) {
        if (auto cache = run->cache.lock()) cache->forgetFiles(deleted);
        if (run->done) run->done(run->fetched);
      },
      [run](const std::string&) {
        if (run->done) run->done(run->fetched);
      });
}

// One step of a chain, which goes on from each answer, whether a picture came or not. With two
// chains and three addresses, the first to finish takes the third, the other finds none and lowers
// running to 1, and the last to end starts the pruning.
void takeNext(const std::shared_ptr<Prefetch>& run) {
  auto cache = run->cache.lock();
  if (!cache) return;
  if (run->next >= run->selected.size()) {
    if (--run->running == 0) prune(run);
    return;
  }
  const std::string url = run->selected[run->next++];
  cache->resolve(url, [run](std::optional<std::string> path) {
    if (path) ++run->fetched;
    takeNext(run);
  });
}

}  // namespace image_cache

void prefetchProductImages(const std::shared_ptr<ProductImageCache>& cache, const std::vector<std::string>& urls,
                           std::function<void(int fetched)> done) {
  auto run = std::make_shared<image_cache::Prefetch>();
  run->cache = cache;
  run->done = std::move(done);
  // Names the whole list, stored pictures included, or pruning would delete them. An empty list
  // keeps nothing, so pruning then spares only ".part" files.
  for (const std::string& url : urls) run->keep.insert(ProductImageCache::fileNameFor(url));
  cache->whenIndexed([run, urls] {
    auto cache = run->cache.lock();
    if (!cache) return;
    std::set<std::string> seen;
    for (const std::string& url : urls) {
      // Repeats are dropped, so a picture listed twice counts once in fetched.
      if (url.starts_with("http") && !cache->cachedPath(url) && seen.insert(url).second) run->selected.push_back(url);
    }
    run->running = static_cast<int>(std::min<std::size_t>(kImagePrefetchWorkers, run->selected.size()));
    // With nothing to fetch there is no chain to bring running down to zero, so pruning starts
    // directly.
    if (run->running == 0) return image_cache::prune(run);
    for (int worker = run->running; worker > 0; --worker) image_cache::takeNext(run);
  });
}

}  // namespace qv::sales
