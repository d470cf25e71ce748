// The interface's access to the account's media cache: local files of attachments, downloads
// asked of the sync worker (the interface never downloads itself), access times for the cache's
// keeper, and thumbnails that left the screen. Interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"

namespace qv::store {
class ChatDatabase;
}
namespace qv::server {
class WorkerHandle;
}

namespace qv::chat {

class MediaStore {
 public:
  // The local path, or none with why.
  using PathDone = std::function<void(std::optional<std::string> path, const std::string& error)>;

  static constexpr std::int64_t kDownloadWaitMs = 120'000;
  static constexpr std::int64_t kTouchFlushMs = 5'000;

  MediaStore(store::ChatDatabase& database, server::WorkerHandle& worker);
  ~MediaStore();
  MediaStore(const MediaStore&) = delete;
  MediaStore& operator=(const MediaStore&) = delete;

  // An existing file of the attachment (a thumbnail may also be served by the original), else
  // the worker's download of it at visible priority, waited for at most kDownloadWaitMs. A
  // thumbnail without a link of its own is fetched as the original.
  void ensureFile(const std::string& attachmentId, store::MediaVariant variant, PathDone done);
  // Records that the attachment's file was used; written in one batch at most every 5 s.
  void touch(const std::string& attachmentId);
  // Tells the worker the thumbnail is no longer on screen.
  void deprioritizeThumb(const std::string& attachmentId);
  // Asks the worker for the attachment's file at visible priority and returns at once.
  void requestDownload(const std::string& attachmentId, store::MediaVariant variant);

 private:
  struct Wait;
  void waitForDownload(const std::string& attachmentId, store::MediaVariant variant, PathDone done);
  void settle(int waitId, std::optional<std::string> path, const std::string& error);
  void flushTouched();

  store::ChatDatabase& database_;
  server::WorkerHandle& worker_;
  std::set<std::string> touched_;
  TimerId flushTimer_ = 0;
  int nextWait_ = 0;
  std::map<int, std::unique_ptr<Wait>> waits_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The media store of the open account.
extern const Holder<std::shared_ptr<MediaStore>> mediaStoreProvider;

}  // namespace qv::chat
