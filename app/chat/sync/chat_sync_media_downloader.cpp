/*
 * Downloads attachment files through a limited number of slots, taking waiting jobs from one queue
 * per priority. A job is first decided in one database step, then transferred to a temporary file,
 * checked and moved into place on a background thread, and finally recorded in its row. jobs_
 * holds waiting and running jobs by attachment and variant, which joins repeated requests and lets
 * late answers be recognised. A started job that is not dropped must reach end(), which frees its
 * slot and starts the next. Transfers lost to the network are remembered until resumeDeferred()
 * queues them again.
 */
#include "app/chat/sync/chat_sync_media_downloader.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/chat/sync/chat_sync_media_downloader_files.h"
#include "app/core/core_background_task.h"
#include "app/server/server_worker_protocol.h"

namespace qv::chat {
namespace fs = std::filesystem;
using store::AttachmentState;
using store::MediaVariant;

namespace {

std::string jobKey(const std::string& attachmentId, MediaVariant variant) {
  return attachmentId + "/" + std::string(variantName(variant));
}

std::int64_t sizeOrZero(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

// An absent or empty path, a folder and a path that cannot be read all count as no file.
bool fileExists(const store::OptText& path) {
  std::error_code error;
  return path && !path->empty() && fs::is_regular_file(*path, error);
}

// What the file work off the loop hands back: where the download now lies and what it shows.
struct Placed {
  std::string path;
  std::int64_t bytes = 0;
  std::optional<SniffedImageSize> imageSize;
};

// Sniffs, checks and moves a finished download into place; runs on a short-lived thread.
Placed placeFile(const core::AccountPaths& paths, const fs::path& temp, MediaVariant variant,
                 const std::string& attachmentId, std::string ext, const std::string& expectedSha, bool measure) {
  // "bin" is treated as an unknown type: the content may give a better extension, otherwise "bin"
  // stays. This comes before the target is chosen, since the extension is part of the target's
  // name.
  if (ext == "bin") ext = sniffFileExtension(temp).value_or(ext);
  fs::path target;
  if (variant == MediaVariant::thumb) {
    target = moveFile(temp, thumbFileFor(paths, attachmentId, ext));
  } else {
    // Originals are stored under the digest of their content, so equal files from different
    // attachments share one copy. The digest is needed for the name even when the server announced
    // none; the comparison is then left out. Thumbnails are named by attachment id and not
    // checked.
    const std::string digest = sha256OfFile(temp);
    if (!expectedSha.empty() && expectedSha != digest) {
      // Cleared here because the error callback in place() gets just a message and sets the row's
      // state; it does not touch the files.
      removeDownloadTempFiles(temp);
      throw std::runtime_error("sha256 không khớp");
    }
    target = mediaFileFor(paths, digest, ext);
    std::error_code error;
    // The same content is stored already: this copy goes.
    if (fs::exists(target, error)) fs::remove(temp);
    else moveFile(temp, target);
  }
  Placed placed{target.string(), sizeOrZero(target), std::nullopt};
  if (measure) placed.imageSize = imageSizeOfFile(target);
  return placed;
}

template <class T>
void ignoreOutcome(db::DbOutcome<T>) {}

}  // namespace

// One requested download. It waits in the queue of its priority until pump() sets started; from
// then on a changed priority has no effect.
struct MediaDownloader::Job {
  std::string attachmentId;
  MediaVariant variant = MediaVariant::thumb;
  DownloadPriority priority = DownloadPriority::background;
  bool started = false;
  // Set once the row says "downloading" and until the download is recorded: close() then
  // puts the state back, since no job will finish it.
  bool downloading = false;
  // Null until the first transfer() creates it; a second attempt at another address uses the same
  // one, so one cancel covers both.
  std::shared_ptr<server::MediaCancel> cancel;
  std::string key() const { return jobKey(attachmentId, variant); }
};

MediaDownloader::MediaDownloader(store::ChatDatabase& database, server::MediaClient& media, core::AccountPaths paths)
    : database_(database), media_(media), paths_(std::move(paths)) {}

// Cancels what still runs but writes no row state. Putting "downloading" rows back is the work of
// close(), which therefore has to run first; after it jobs_ is empty and this loop has nothing to
// do.
MediaDownloader::~MediaDownloader() {
  *alive_ = false;
  for (auto& [key, job] : jobs_) {
    if (job->cancel) job->cancel->cancel();
  }
}

// Keeps one job per attachment and variant. A new one joins the back of its queue; a repeated
// request can only make a waiting job more urgent, and the smaller number is the more urgent one
// because pump() scans the queues from index 0.
void MediaDownloader::enqueue(const std::string& attachmentId, MediaVariant variant, DownloadPriority priority) {
  if (closed_) return;
  const std::string key = jobKey(attachmentId, variant);
  auto found = jobs_.find(key);
  if (found == jobs_.end()) {
    auto job = std::make_shared<Job>();
    job->attachmentId = attachmentId;
    job->variant = variant;
    job->priority = priority;
    // Registered before pump() starts it, because gone() treats a job that is not in jobs_ as
    // dropped.
    jobs_[key] = job;
    queues_[static_cast<int>(priority)].push_back(job);
    pump();
    return;
  }
  const JobRef& job = found->second;
  if (job->started || priority >= job->priority) return;
  auto& from = queues_[static_cast<int>(job->priority)];
  std::erase(from, job);
  job->priority = priority;
  // A raised job goes to the front: C raised into a queue of A, B gives C, A, B. No pump() is
  // needed, since a job is left waiting only while the slots are taken.
  queues_[static_cast<int>(priority)].push_front(job);
}

void MediaDownloader::enqueue(const std::string& attachmentId, const std::string& variantName) {
  if (auto variant = variantNamed(variantName)) enqueue(attachmentId, *variant, DownloadPriority::visible);
}

// Moves a waiting job to the back of the background queue. One that is already there keeps its
// place, so repeated calls do not push it further back.
void MediaDownloader::deprioritize(const std::string& attachmentId, MediaVariant variant) {
  auto found = jobs_.find(jobKey(attachmentId, variant));
  if (found == jobs_.end()) return;
  const JobRef job = found->second;
  if (job->started || job->priority == DownloadPriority::background) return;
  std::erase(queues_[static_cast<int>(job->priority)], job);
  job->priority = DownloadPriority::background;
  queues_[static_cast<int>(DownloadPriority::background)].push_back(job);
}

// An unknown name is taken as the thumbnail here, whereas enqueue() by name ignores it.
void MediaDownloader::deprioritize(const std::string& attachmentId, const std::string& variantName) {
  deprioritize(attachmentId, variantNamed(variantName).value_or(MediaVariant::thumb));
}

void MediaDownloader::resumeDeferred() {
  if (closed_) return;
  // The entries are taken out before the loop, so failures recorded from now on go into a fresh
  // collection. The clear() is needed because a moved-from container has no specified content.
  auto pairs = std::move(deferred_);
  deferred_.clear();
  for (const auto& [id, variant] : pairs) enqueue(id, variant, DownloadPriority::background);
}

void MediaDownloader::close() {
  if (closed_) return;
  // Set before the loop below: a callback set off by cancel() then finds its job gone and returns.
  // Otherwise it could reach end(), which erases from jobs_ while the loop walks it.
  closed_ = true;
  for (auto& [key, job] : jobs_) {
    if (job->downloading) {
      database_.attachmentsDao().setVariantState(job->attachmentId, job->variant, AttachmentState::none,
                                                 ignoreOutcome<store::Count>);
    }
    if (job->cancel) job->cancel->cancel();
  }
  jobs_.clear();
  for (auto& queue : queues_) queue.clear();
}

// Fills the free slots. The search starts again at the first queue for each slot, so a background
// job starts only when the more urgent queues are empty.
void MediaDownloader::pump() {
  while (!closed_ && running_ < kMaxRunning) {
    JobRef next;
    for (auto& queue : queues_) {
      if (queue.empty()) continue;
      next = queue.front();
      queue.pop_front();
      break;
    }
    if (!next) return;
    ++running_;
    next->started = true;
    run(next);
  }
}

// Once closed, or once the downloader is gone, a job's late answers are dropped.
bool MediaDownloader::gone(const JobRef& job) const {
  // The pointers are compared as well as the key: once a job has ended, the same attachment and
  // variant may be queued again, and a late answer to the old job must not act on the new one.
  auto found = jobs_.find(job->key());
  return closed_ || found == jobs_.end() || found->second != job;
}

// Frees the slot and the key before pump(), which could not use the slot otherwise. It must run
// once per started job: a second call would lower running_ too far, and a missing one would block
// a slot for good.
void MediaDownloader::end(const JobRef& job) {
  job->downloading = false;
  --running_;
  jobs_.erase(job->key());
  pump();
}

void MediaDownloader::setState(const JobRef& job, AttachmentState state) {
  database_.attachmentsDao().setVariantState(job->attachmentId, job->variant, state, ignoreOutcome<store::Count>);
}

namespace {

// What the database step before a transfer decided.
struct JobStart {
  // "end" covers a missing row and a file that needs no transfer, "failed" a row without an
  // address. run() ends the job in both cases, since any state change was already written by the
  // step itself.
  enum class Next { end, failed, download } next = Next::end;
  std::optional<store::AttachmentRow> row;
};

// One database step per job: the row, a file already there (recorded), a stored copy of the same
// content (reused), else the job's state for the transfer. Each extra round trip would hold one of
// the five download slots idle.
JobStart startJobOn(db::DbConnection& db, const std::string& id, MediaVariant variant) {
  JobStart start;
  start.row = store::AttachmentsDao::findByIdOn(db, id);
  if (!start.row) return start;
  const store::AttachmentRow& row = *start.row;
  const store::OptText& path = variant == MediaVariant::thumb ? row.thumbPath : row.localPath;
  // The disk decides, not the recorded state: a path whose file has disappeared falls through to a
  // new download, and a file that is present is recorded again with its current size.
  if (fileExists(path)) {
    store::AttachmentsDao::markDownloadedOn(db, row.id, variant, *path, sizeOrZero(*path));
    return start;
  }
  if (variant == MediaVariant::original && store::AttachmentsDao::reuseDownloadedCopiesOn(db, {row.id}) > 0) {
    return start;
  }
  // The state is written in the same step as the decision. Without an address the row becomes
  // failed at once and takes no transfer.
  const store::OptText& url = variant == MediaVariant::thumb ? row.thumbUrl : row.remoteUrl;
  start.next = url ? JobStart::Next::download : JobStart::Next::failed;
  store::AttachmentsDao::setVariantStateOn(db, row.id, variant,
                                           url ? AttachmentState::downloading : AttachmentState::failed);
  return start;
}

}  // namespace

void MediaDownloader::run(const JobRef& job) {
  std::weak_ptr<bool> alive = alive_;
  database_.client().run<JobStart>(
      [id = job->attachmentId, variant = job->variant](db::DbConnection& db) { return startJobOn(db, id, variant); },
      [this, alive, job](db::DbOutcome<JobStart> started) {
        // alive comes first because gone() reads members, which must not be touched once the
        // downloader has been destroyed. The later callbacks keep the same order.
        if (!alive.lock() || gone(job)) return;
        // A row that cannot be read, or none: nothing to download and no state to change.
        if (!started.ok() || started.value().next != JobStart::Next::download) return end(job);
        // The row is present here: startJobOn() returns before choosing "download" when it finds
        // none.
        download(job, std::move(*started.value().row));
      },
      {"attachments"}, true);
}

void MediaDownloader::download(const JobRef& job, store::AttachmentRow row) {
  const store::OptText& url = job->variant == MediaVariant::thumb ? row.thumbUrl : row.remoteUrl;
  job->downloading = true;
  std::string ext = fileExtensionFor(row.mime, row.name, url);
  std::weak_ptr<bool> alive = alive_;
  // The address can be dereferenced because startJobOn() chooses "download" only when it is set.
  // The callback takes copies of the row and the address, since both are locals here and the
  // answer comes later.
  transfer(job, *url, [this, alive, job, row, url = *url, ext](HttpResult first) {
    if (!alive.lock() || gone(job)) return;
    if (first.ok()) return place(job, row, ext);
    const HttpError& error = *first.error;
    // Only an original that got a 404 is tried at a second address, and only once. A thumbnail's
    // 404 or a 500 goes straight to failTransfer().
    const std::optional<std::string> fallback =
        job->variant == MediaVariant::original && error.kind == HttpErrorKind::BadResponse && error.status() == 404
            ? originalUrlVariant(url)
            : std::nullopt;
    if (!fallback) return failTransfer(job, error);
    // Both addresses use the same temporary file, and transfer() asks to resume a partial one.
    // Leftovers of the first attempt must go, or the second could continue them with bytes from
    // another address.
    removeDownloadTempFiles(downloadTempFileFor(paths_, job->attachmentId, job->variant));
    transfer(job, *fallback, [this, alive, job, row, ext](HttpResult second) {
      if (!alive.lock() || gone(job)) return;
      if (second.ok()) return place(job, row, ext);
      failTransfer(job, *second.error);
    });
  });
}

void MediaDownloader::transfer(const JobRef& job, const std::string& url, std::function<void(HttpResult)> done) {
  if (!job->cancel) job->cancel = std::make_shared<server::MediaCancel>();
  const fs::path temp = downloadTempFileFor(paths_, job->attachmentId, job->variant);
  std::error_code error;
  fs::create_directories(temp.parent_path(), error);
  HttpRequest request;
  request.url = url;
  request.resumePartial = true;
  media_.download(std::move(request), temp.string(), std::move(done), job->cancel);
}

void MediaDownloader::place(const JobRef& job, const store::AttachmentRow& row, std::string ext) {
  const fs::path temp = downloadTempFileFor(paths_, job->attachmentId, job->variant);
  // Images are measured only while the row has no width, so a size that is already known is not
  // replaced.
  const bool measure = !row.width && row.kind == store::AttachmentKind::image;
  std::weak_ptr<bool> alive = alive_;
  // Hashing reads the whole file, so this runs off the loop. The work holds copies and not this,
  // so it may finish after the downloader is gone; its result is then dropped.
  core::runInBackground<Placed>(
      [paths = paths_, temp, variant = job->variant, id = job->attachmentId, ext = std::move(ext),
       sha = row.sha256.value_or(""), measure] { return placeFile(paths, temp, variant, id, ext, sha, measure); },
      [this, alive, job](Placed& placed) {
        if (!alive.lock() || gone(job)) return;
        auto& dao = database_.attachmentsDao();
        dao.markDownloaded(job->attachmentId, job->variant, placed.path, placed.bytes, ignoreOutcome<store::Count>);
        if (placed.imageSize) {
          dao.setImageSize(job->attachmentId, placed.imageSize->first, placed.imageSize->second,
                           ignoreOutcome<store::Count>);
        }
        end(job);
      },
      [this, alive, job](const std::string&) {
        // A file error or a content that is not what the server announced.
        if (!alive.lock() || gone(job)) return;
        // A file that fails its checks is marked failed and not deferred, so resumeDeferred() does
        // not bring it back.
        setState(job, AttachmentState::failed);
        end(job);
      });
}

// Sorts a failed transfer by whether trying again makes sense: a cancelled one returns to "none",
// a network failure also returns to "none" but is remembered for resumeDeferred(), and other
// errors mark the row failed. When kMaxDeferred entries are held, a further one is not remembered
// and waits for a new enqueue().
void MediaDownloader::failTransfer(const JobRef& job, const HttpError& error) {
  if (error.kind == HttpErrorKind::Cancelled) {
    setState(job, AttachmentState::none);
  } else if (server::isReplyNetworkFailure(error)) {
    // The ".part" stays: the next attempt continues it.
    if (deferred_.size() < kMaxDeferred) deferred_.insert({job->attachmentId, job->variant});
    setState(job, AttachmentState::none);
  } else {
    setState(job, AttachmentState::failed);
  }
  end(job);
}

}  // namespace qv::chat
