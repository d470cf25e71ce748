// MediaCacheJanitor keeps the account's downloaded media within the limits the user set and
// carries out the deletions the interface asks for: it deletes files, then clears every row that
// points at a deleted file, so a later request downloads it again. No path deletes a file that the
// store's keep rule holds (media_cache::keptPathsSql). Avatars are not its business.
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
  // The interface's deletion of one downloaded file (an original or a thumbnail): every row
  // loses it. Refuses a path outside the account's media, thumbnail and temporary folders, and a
  // file the keep rule holds; a file the file system refuses to delete keeps its rows.
  void deleteFile(const std::string& path, server::OutcomeCallback done);
  // The downloaded originals of one conversation go; its messages, thumbnails, the files the
  // keep rule holds and files another conversation still uses stay.
  void clearConversation(const std::string& conversationId, server::OutcomeCallback done);

  bool busy() const { return busy_; }

 private:
  using Files = std::vector<store::media_cache::CachedFile>;
  template <class T>
  void onDatabase(std::function<T(db::DbConnection&)> work, std::function<void(T)> next,
                  server::OutcomeCallback fail, bool atomic = false);
  struct Deleted {
    std::size_t removed = 0;  // files gone, their rows cleared
    std::size_t kept = 0;     // files the keep rule holds, untouched
  };
  // Deletes the files the keep rule lets go and clears every row that points at them.
  void deleteFiles(Files files, std::function<void(Deleted)> next, server::OutcomeCallback fail);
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
