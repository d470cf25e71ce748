// Placeholders for the chat-sync parts of the sync worker (controller, outbox, intent queue,
// media downloader, avatar cache, media cache janitor). They carry the calls the command loop and
// the connection supervisor make, do no work of their own and answer the requests that would need
// them with a plain "not in this build" failure. Worker thread only.
#pragma once

#include <functional>
#include <string>

#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"

namespace qv {
class RealtimeSocket;
}

namespace qv::server {

// Where failures of work beside the command loop go (the supervisor's reportWorkerError).
using WorkerErrorReporter = std::function<void(const Failure& failure, const std::string& stack)>;

// The translated "Chức năng này chưa có trong bản này" as a plain failure.
Failure notAvailableFailure();

class ChatSyncController {
 public:
  explicit ChatSyncController(RealtimeSocket& socket) : socket_(socket) {}
  // The worker's first connection of the realtime socket is made here.
  void start(OutcomeCallback done);
  void dispose() { disposed_ = true; }
  void onWindowReopened(OutcomeCallback done) { done(Outcome::of(nullptr)); }
  void catchUpIfNeeded(const std::string& conversationId, OutcomeCallback done);
  void refreshCatalogs(OutcomeCallback done) { done(Outcome::of(nullptr)); }
  void fullSync(bool all, std::function<void(const Json& progress)> progress, OutcomeCallback done);
  void cancelFullSync() {}
  void autoDownloadBackfill(OutcomeCallback done) { done(Outcome::failed(notAvailableFailure())); }
  // The conversation requests (leave, rename, members, create, detail, older messages).
  void conversationRequest(const WorkerRequest& request, OutcomeCallback done);

  bool disposed() const { return disposed_; }

 private:
  RealtimeSocket& socket_;
  bool disposed_ = false;
};

class OutboxSender {
 public:
  void watchCounts() {}
  void kick() { ++kicks_; }
  void resumeAfterReconnect(OutcomeCallback done);
  void dispose() { disposed_ = true; }

  int kicks() const { return kicks_; }
  int resumes() const { return resumes_; }
  bool disposed() const { return disposed_; }

 private:
  int kicks_ = 0;
  int resumes_ = 0;
  bool disposed_ = false;
};

class IntentQueue {
 public:
  void watchPending() {}
  // A drain that is running is flagged for another pass instead.
  void drain();
  void resume(OutcomeCallback done);
  void dispose() { disposed_ = true; }

  int drains() const { return drains_; }
  int resumes() const { return resumes_; }
  bool disposed() const { return disposed_; }

 private:
  bool draining_ = false;
  bool anotherPass_ = false;
  int drains_ = 0;
  int resumes_ = 0;
  bool disposed_ = false;
};

class MediaDownloader {
 public:
  // Downloads held back while the server was out of reach.
  int deferredCount() const { return 0; }
  void resumeDeferred() { ++resumes_; }
  void enqueue(const std::string&, const std::string&) {}
  void deprioritize(const std::string&, const std::string&) {}
  void close() { closed_ = true; }

  int resumes() const { return resumes_; }
  bool closed() const { return closed_; }

 private:
  int resumes_ = 0;
  bool closed_ = false;
};

class AvatarCache {
 public:
  void sweep(OutcomeCallback done);
  void close() { closed_ = true; }

  int sweeps() const { return sweeps_; }
  bool closed() const { return closed_; }

 private:
  int sweeps_ = 0;
  bool closed_ = false;
};

class MediaCacheJanitor {
 public:
  // Housekeeping of the media caches; firstPass on the worker's start.
  void enforceLimits(bool firstPass, OutcomeCallback done);
  // The requests of the storage pages.
  void deleteFile(const std::string& path, OutcomeCallback done);
  void clearConversation(const std::string& conversationId, OutcomeCallback done);
  void cleanupOnRequest(OutcomeCallback done);

  int passes() const { return passes_; }

 private:
  int passes_ = 0;
};

}  // namespace qv::server
