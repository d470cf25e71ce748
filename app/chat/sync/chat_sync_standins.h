// Placeholders for the chat-sync parts of the sync worker not built yet (outbox, intent queue,
// media downloader, avatar cache, media cache janitor, the auto-download backfill). They carry the
// calls the command loop, the connection supervisor and the sync controller make, do no work of
// their own and answer the requests that would need them with a plain "not in this build"
// failure. Worker thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_auto_download.h"
#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/server/server_outcome.h"
#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"

namespace qv::chat {

using server::Outcome;
using server::OutcomeCallback;

// The translated "Chức năng này chưa có trong bản này" as a plain failure.
server::Failure notAvailableFailure();

// One avatar to refresh: its owner and what is stored of it.
struct AvatarEntry {
  bool ownerIsConversation = false;
  std::string id;
  store::OptText avatarUrl, avatarPath;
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

class AvatarCache {
 public:
  void sweep(OutcomeCallback done);
  void refresh(std::vector<AvatarEntry> entries, OutcomeCallback done);
  void close() { closed_ = true; }

  int sweeps() const { return sweeps_; }
  bool closed() const { return closed_; }
  // Owner ids handed to refresh so far.
  const std::vector<std::string>& refreshed() const { return refreshed_; }

 private:
  int sweeps_ = 0;
  std::vector<std::string> refreshed_;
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

}  // namespace qv::chat
