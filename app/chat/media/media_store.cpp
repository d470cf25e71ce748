/*
 * Answers requests for an attachment's local file, from disk when it is there and otherwise
 * through a download by the worker. ensureFile reads the row, looks at the disk in the background
 * and, when nothing is found, passes on to waitForDownload, which learns the end by watching the
 * row, since the worker is only notified. Open waits live in waits_ under a running number, and
 * settle is where a wait leaves the map and its done is called. Callbacks that use the store hold
 * a weak pointer to alive_ and return early once it has expired.
 */
#include "app/chat/media/media_store.h"

#include <filesystem>
#include <vector>

#include "app/chat/sync/chat_sync_media_downloader_files.h"
#include "app/core/core_background_task.h"
#include "app/core/core_translate.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::chat {

using store::AttachmentState;

using core::translateText;

using store::AttachmentRow;
using store::MediaVariant;

struct MediaStore::Wait {
  PathDone done;
  MediaVariant variant;
  // Set once the row was seen queued or downloading; a later state of none then counts as the end
  // of the wait.
  bool busySeen = false;
  db::DbWatch watch;
  // 0 means no timer is running, so there is nothing to cancel.
  TimerId timer = 0;
};

namespace {

// The first of paths that is a file on disk. Worker thread: a stat may wait on a slow disk.
std::optional<std::string> firstExistingFile_worker(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // The error_code overload does not throw: a path that cannot be read counts as missing and the
    // next one is tried.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) return path;
  }
  return std::nullopt;
}

AttachmentState stateOf(const AttachmentRow& row, MediaVariant variant) {
  return variant == MediaVariant::thumb ? row.thumbState : row.state;
}

// The reference points into row, so it is valid only as long as row is.
const std::optional<std::string>& pathOf(const AttachmentRow& row, MediaVariant variant) {
  return variant == MediaVariant::thumb ? row.thumbPath : row.localPath;
}

}  // namespace

MediaStore::MediaStore(store::ChatDatabase& database, server::WorkerHandle& worker)
    : database_(database), worker_(worker) {}

// Cancels the timers by hand and drops open waits without calling their done. alive_ is the last
// member declared, so it is destroyed first, and a callback that runs while the other members go
// already finds it expired.
MediaStore::~MediaStore() {
  *alive_ = false;
  if (flushTimer_ != 0) clock().cancelTimer(flushTimer_);
  for (auto& [id, wait] : waits_) {
    if (wait->timer != 0) clock().cancelTimer(wait->timer);
  }
}

void MediaStore::ensureFile(const std::string& attachmentId, MediaVariant variant, PathDone done) {
  std::weak_ptr<bool> alive = alive_;
  database_.attachmentsDao().findById(attachmentId, [this, alive, attachmentId, variant, done = std::move(done)](
                                                        db::DbOutcome<std::optional<AttachmentRow>> outcome) mutable {
    if (alive.expired()) return;
    if (!outcome.ok()) return done(std::nullopt, outcome.error());
    const std::optional<AttachmentRow>& row = outcome.value();
    if (!row) {
      return done(std::nullopt, translateText("attachment {attachmentId} không tồn tại", {{"attachmentId", attachmentId}}));
    }
    std::vector<std::string> candidates;
    if (variant == MediaVariant::thumb && row->thumbPath && !row->thumbPath->empty()) candidates.push_back(*row->thumbPath);
    if (row->localPath && !row->localPath->empty()) candidates.push_back(*row->localPath);
    // Changed only after the candidates are gathered, so a thumbnail file on disk still comes
    // first. With no thumbUrl and neither file present, the original is downloaded, and the wait
    // then follows state and localPath instead of the thumb columns.
    if (variant == MediaVariant::thumb && !row->thumbUrl) variant = MediaVariant::original;
    core::runInBackground<std::optional<std::string>>(
        [candidates] { return firstExistingFile_worker(candidates); },
        [this, alive, attachmentId, variant, done](std::optional<std::string>& found) {
          if (alive.expired()) return;
          if (!found) return waitForDownload(attachmentId, variant, done);
          touch(attachmentId);
          done(std::move(*found), "");
        });
  });
}

void MediaStore::waitForDownload(const std::string& attachmentId, MediaVariant variant, PathDone done) {
  const int waitId = ++nextWait_;
  auto wait = std::make_unique<Wait>();
  wait->done = std::move(done);
  wait->variant = variant;
  Wait& w = *wait;
  waits_[waitId] = std::move(wait);
  std::weak_ptr<bool> alive = alive_;
  // Started before the database write, so the limit covers the write and the time in the queue as
  // well. Clearing timer when it fires keeps settle from cancelling a timer that has already run.
  w.timer = clock().startTimer(kDownloadWaitMs, [this, alive, waitId, attachmentId] {
    if (alive.expired()) return;
    auto it = waits_.find(waitId);
    if (it != waits_.end()) it->second->timer = 0;
    settle(waitId, std::nullopt, translateText("Tải {attachmentId} thất bại", {{"attachmentId", attachmentId}}));
  });
  // The row is marked queued before the worker is asked, so a state of none seen later means
  // the worker gave up on it.
  database_.attachmentsDao().setVariantState(
      attachmentId, variant, AttachmentState::queued, [this, alive, waitId, attachmentId, variant](db::DbOutcome<store::Count>) {
        // The wait may have timed out while the write was under way; then no download is asked
        // for.
        if (alive.expired() || !waits_.count(waitId)) return;
        requestDownload(attachmentId, variant);
        waits_[waitId]->watch = database_.attachmentsDao().watchById(
            attachmentId, [this, alive, waitId, attachmentId](db::DbOutcome<std::optional<AttachmentRow>> outcome) {
              if (alive.expired()) return;
              auto it = waits_.find(waitId);
              if (it == waits_.end() || !outcome.ok()) return;
              Wait& w = *it->second;
              const std::optional<AttachmentRow>& row = outcome.value();
              const std::string failed = translateText("Tải {attachmentId} thất bại", {{"attachmentId", attachmentId}});
              if (!row) return settle(waitId, std::nullopt, failed);
              const AttachmentState s = stateOf(*row, w.variant);
              if (s == AttachmentState::queued || s == AttachmentState::downloading) w.busySeen = true;
              // Queued, downloading, done ends the wait with the path; queued, then none ends it
              // as a failure, because busySeen is set. A none seen before any busy state is passed
              // over and the wait goes on.
              const bool settled = s == AttachmentState::done || s == AttachmentState::failed ||
                                   (s == AttachmentState::none && w.busySeen);
              if (!settled) return;
              const std::optional<std::string>& path = pathOf(*row, w.variant);
              // The path decides, not the state: a row that is done but has no path is answered as
              // failed.
              if (path) return settle(waitId, *path, "");
              settle(waitId, std::nullopt, failed);
            });
      });
}

// Ends a wait once: a second call with the same number finds nothing and returns. The wait is
// taken out of the map before done runs, so done may start another ensureFile without meeting this
// entry.
void MediaStore::settle(int waitId, std::optional<std::string> path, const std::string& error) {
  auto it = waits_.find(waitId);
  if (it == waits_.end()) return;
  std::unique_ptr<Wait> wait = std::move(it->second);
  waits_.erase(it);
  if (wait->timer != 0) clock().cancelTimer(wait->timer);
  wait->watch.cancel();
  wait->done(std::move(path), error);
}

void MediaStore::touch(const std::string& attachmentId) {
  touched_.insert(attachmentId);
  // A running timer is left alone rather than pushed back: uses at 0, 1 and 4 s are all written at
  // 5 s. The set keeps an id used twice from being written twice.
  if (flushTimer_ != 0) return;
  std::weak_ptr<bool> alive = alive_;
  flushTimer_ = clock().startTimer(kTouchFlushMs, [this, alive] {
    if (alive.expired()) return;
    flushTimer_ = 0;
    flushTouched();
  });
}

// Empties touched_ before the write, so uses recorded from then on go into the next batch. The
// whole batch gets one access time, that of the flush.
void MediaStore::flushTouched() {
  std::vector<std::string> ids(touched_.begin(), touched_.end());
  touched_.clear();
  if (ids.empty()) return;
  database_.attachmentsDao().touchAccess(std::move(ids), nowMillis(), [](db::DbOutcome<store::Count>) {});
}

void MediaStore::deprioritizeThumb(const std::string& attachmentId) {
  worker_.notify(server::makeRequest(server::request_kind::kDeprioritizeThumb,
                                     {{"attachmentId", attachmentId}, {"variant", "thumb"}}));
}

void MediaStore::requestDownload(const std::string& attachmentId, MediaVariant variant) {
  worker_.notify(server::makeRequest(server::request_kind::kDownloadAttachment,
                                     {{"attachmentId", attachmentId},
                                      {"variant", std::string(variantName(variant))},
                                      {"priority", "visible"}}));
}

const Holder<std::shared_ptr<MediaStore>> mediaStoreProvider{
    "mediaStoreProvider", [](Ref& ref) {
      // The store keeps plain references to both objects, so it must not be used after either is
      // gone.
      return std::make_shared<MediaStore>(*ref.watch(session::chatDatabaseProvider),
                                          *ref.watch(session::workerProvider));
    }};

}  // namespace qv::chat
