// MediaDownloader: fetches the thumbnails and originals of message attachments into the
// account's folders, on the sync worker's loop. Three first-in-first-out queues by priority feed
// at most five running jobs; a waiting job can be moved to the front of a more urgent queue.
// Transfers go through a ".part" in "tmp" that a later attempt continues; originals are checked
// against the server's SHA-256 and stored under their own, so equal content is kept once.
// Downloads that failed for lack of network wait in the deferred set until resumeDeferred.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/core/core_account_paths.h"
#include "app/server/server_media_client.h"
#include "app/store/store_database.h"

namespace qv::chat {

// Most urgent first.
enum class DownloadPriority { visible, nextPage, background };

class MediaDownloader {
 public:
  static constexpr int kMaxRunning = 5;
  static constexpr std::size_t kMaxDeferred = 500;

  MediaDownloader(store::ChatDatabase& database, server::MediaClient& media, core::AccountPaths paths);
  ~MediaDownloader();
  MediaDownloader(const MediaDownloader&) = delete;
  MediaDownloader& operator=(const MediaDownloader&) = delete;

  // Asks for a download; returns at once. A job still waiting moves to the front of a more
  // urgent queue; a running job or a less urgent request changes nothing.
  void enqueue(const std::string& attachmentId, store::MediaVariant variant, DownloadPriority priority);
  // The interface's request by the variant's name ("thumb", "original"), at `visible`.
  void enqueue(const std::string& attachmentId, const std::string& variantName);
  // A waiting job goes to the end of the background queue.
  void deprioritize(const std::string& attachmentId, store::MediaVariant variant);
  // By name; the interface sends it for thumbnails, so an unknown name means "thumb".
  void deprioritize(const std::string& attachmentId, const std::string& variantName);

  // Downloads held back while the server was out of reach.
  int deferredCount() const { return static_cast<int>(deferred_.size()); }
  // Queues every deferred download again at `background`.
  void resumeDeferred();
  // Cancels every transfer and forgets all jobs; nothing starts afterwards.
  void close();
  bool closed() const { return closed_; }
  // Jobs waiting or running.
  std::size_t jobCount() const { return jobs_.size(); }

 private:
  struct Job;
  using JobRef = std::shared_ptr<Job>;

  void pump();
  void run(const JobRef& job);
  void download(const JobRef& job, store::AttachmentRow row);
  void transfer(const JobRef& job, const std::string& url, std::function<void(HttpResult)> done);
  void place(const JobRef& job, const store::AttachmentRow& row, std::string ext);
  void failTransfer(const JobRef& job, const HttpError& error);
  void setState(const JobRef& job, store::AttachmentState state);
  void end(const JobRef& job);
  bool gone(const JobRef& job) const;

  store::ChatDatabase& database_;
  server::MediaClient& media_;
  core::AccountPaths paths_;
  std::array<std::deque<JobRef>, 3> queues_;
  std::map<std::string, JobRef> jobs_;
  int running_ = 0;
  bool closed_ = false;
  std::set<std::pair<std::string, store::MediaVariant>> deferred_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
