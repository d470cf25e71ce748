// Product pictures kept on this machine, one file per web address in the account's
// "sales_images" folder, so the point of sale and the stock list show them without the network.
// Pictures are plain web downloads: no credentials go with them. Interface thread only; the
// folder is read, written and pruned off it, and which files exist is known from an index the
// cache reads when it is made and keeps up to date.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"

namespace qv::sales {

namespace image_cache {
struct Transfers;
}

inline constexpr char kProductImageFolder[] = "sales_images";

// ".jpg", ".jpeg", ".png", ".webp" or ".gif" from the last segment of the address's path (lower
// case), else ".img", also for an address that does not parse.
std::string imageExtensionOf(const std::string& url);

class ProductImageCache : public std::enable_shared_from_this<ProductImageCache> {
 public:
  using PathDone = std::function<void(std::optional<std::string> path)>;

  struct Limits {
    std::int64_t connectTimeoutMs = 8'000;
    // No answer, or no further body bytes, for this long ends the download.
    std::int64_t silenceMs = 30'000;
    // A picture is never this large; a longer body is a wrong address or a hostile server.
    std::int64_t maxBodyBytes = 20 * 1024 * 1024;
  };

  // Starts reading which files the folder holds.
  static std::shared_ptr<ProductImageCache> create(std::filesystem::path folder, Limits limits);
  static std::shared_ptr<ProductImageCache> create(std::filesystem::path folder);
  ProductImageCache(std::filesystem::path folder, Limits limits);
  ~ProductImageCache();
  ProductImageCache(const ProductImageCache&) = delete;
  ProductImageCache& operator=(const ProductImageCache&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // 24 lower-case hex digits of the SHA-1 of the address's bytes, then imageExtensionOf.
  static std::string fileNameFor(const std::string& url);

  // The address's file when the cache knows it holds a non-empty one; none before the folder has
  // been read.
  std::optional<std::string> cachedPath(const std::string& url) const;
  // The address's file on a later turn: the cached one, else one download that every caller of
  // the same address shares. Addresses not beginning with "http" and failed downloads give none.
  void resolve(const std::string& url, PathDone done);
  // Calls fn once the folder has been read (at once when it has been).
  void whenIndexed(std::function<void()> fn);
  // Forgets files deleted from the folder by name.
  void forgetFiles(const std::vector<std::string>& names);

  std::size_t downloadsInFlight() const { return inFlight_.size(); }

 private:
  void download(const std::string& url);
  void settle(const std::string& url, std::optional<std::string> path);

  std::filesystem::path folder_;
  Limits limits_;
  std::optional<std::set<std::string>> files_;  // non-empty files by name, once read
  std::vector<std::function<void()>> waitingForIndex_;
  std::unordered_map<std::string, std::vector<PathDone>> inFlight_;
  std::unique_ptr<image_cache::Transfers> transfers_;
};

// The open account's cache: a new account session gives a new cache.
extern const Holder<std::shared_ptr<ProductImageCache>> productImageCacheProvider;

// Downloads the pictures of urls (those beginning with "http") that the cache lacks, four at a
// time, then deletes every file of the folder that none of urls names, except ".part" files,
// which may belong to downloads still running. done gets how many were downloaded; deletion
// failures are ignored.
void prefetchProductImages(const std::shared_ptr<ProductImageCache>& cache, const std::vector<std::string>& urls,
                           std::function<void(int fetched)> done = {});

inline constexpr int kImagePrefetchWorkers = 4;

}  // namespace qv::sales
