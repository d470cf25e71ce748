// MediaCacheJanitor keeps the account's downloaded media within the limits the user set and
// carries out the deletions the interface asks for: it deletes files, then clears every row that
// points at a deleted file, so a later request downloads it again. Avatars are not its business.
// Worker thread only; "now" comes from qv::clock().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_account_paths.h"
#include "app/server/server_outcome.h"
#include "app/store/store_database.h"
#include "app/store/store_media_cache.h"

namespace qv::chat {

class MediaCacheJanitor {
 public:
  static constexpr std::int64_t kDefaultThumbsCapBytes = 1'073'741'824;
  static constexpr std::int64_t kDefaultMediaCapBytes = 5'368'709'120;
  static constexpr int kExpiredPerRun = 500;
  static constexpr int kEvictionBatch = 200;

  struct Parts {
    store::ChatDatabase& database;
    core::AccountPaths paths;
  };
  explicit MediaCacheJanitor(Parts parts);
  MediaCacheJanitor(const MediaCacheJanitor&) = delete;
  MediaCacheJanitor& operator=(const MediaCacheJanitor&) = delete;

  // One housekeeping run: the stale temporary files (withTempSweep), the link previews, the
  // originals not opened for "media.auto_delete_days", then thumbnails and originals down to
  // "thumbs.cap_bytes" and "media.cap_bytes". A call while a run goes on returns at once.
  void enforceLimits(bool withTempSweep, server::OutcomeCallback done);
  // The storage settings changed: a run without the temporary sweep.
  void cleanupOnRequest(server::OutcomeCallback done) { enforceLimits(false, std::move(done)); }
  // The interface's deletion of one downloaded file (an original, or a thumbnail when it lies in
  // the thumbnails folder); refuses a path outside the account's media, thumbnail and temporary
  // folders.
  void deleteFile(const std::string& path, server::OutcomeCallback done);
  // Deletes one file and clears the rows of that variant that point at it; a file the file
  // system refuses to delete keeps its rows.
  void deleteFile(store::MediaVariant variant, const std::string& path, server::OutcomeCallback done);
  // The downloaded originals of one conversation go; its messages, thumbnails, pinned rows and
  // files another conversation still uses stay.
  void clearConversation(const std::string& conversationId, server::OutcomeCallback done);

  bool busy() const { return busy_; }

 private:
  using Files = std::vector<store::media_cache::CachedFile>;
  template <class T>
  void onDatabase(std::function<T(db::DbConnection&)> work, std::function<void(T)> next,
                  server::OutcomeCallback fail, bool atomic = false);
  // Deletes the files and clears their rows; next gets how many files went.
  void deleteFiles(store::MediaVariant variant, Files files, std::function<void(std::size_t)> next,
                   server::OutcomeCallback fail);
  void deleteExpired(std::function<void()> next, server::OutcomeCallback fail);
  void trimToCap(store::MediaVariant variant, std::string capKey, std::int64_t fallback,
                 std::function<void()> next, server::OutcomeCallback fail);
  void trimStep(store::MediaVariant variant, std::int64_t total, std::int64_t cap, std::function<void()> next,
                server::OutcomeCallback fail);

  Parts parts_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
