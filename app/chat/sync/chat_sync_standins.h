// Placeholders for the chat-sync parts of the sync worker not built yet (outbox, intent queue,
// media downloader, avatar cache, media cache janitor, the auto-download backfill). They carry the
// calls the command loop, the connection supervisor and the sync controller make, do no work of
// their own and answer the requests that would need them with a plain "not in this build"
// failure. Worker thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_intents.h"
#include "app/chat/sync/chat_sync_outbox.h"
#include "app/server/server_outcome.h"
#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"

namespace qv::chat {

using server::Outcome;
using server::OutcomeCallback;

// The translated "Chức năng này chưa có trong bản này" as a plain failure.
server::Failure notAvailableFailure();

// Fills in media the download switches ask for; refuses until the media downloader exists.
void autoDownloadBackfill(OutcomeCallback done);
// The pass of the download switches over newly stored attachments; nothing to do yet.
void autoDownloadNew(std::vector<store::IncomingAttachment> candidates, OutcomeCallback done);
// The rescue of media on link-expiring hosts, 30 s after chat sync starts; nothing to do yet.
void rescueExpiringMedia(OutcomeCallback done);

// Most urgent first.
enum class DownloadPriority { visible, nextPage, background };

// One avatar to refresh: its owner and what is stored of it.
struct AvatarEntry {
  bool ownerIsConversation = false;
  std::string id;
  store::OptText avatarUrl, avatarPath;
};

class MediaDownloader {
 public:
  // Downloads held back while the server was out of reach.
  int deferredCount() const { return 0; }
  void resumeDeferred() { ++resumes_; }
  void enqueue(const std::string&, const std::string&) {}
  void enqueue(const std::string& attachmentId, store::MediaVariant, DownloadPriority) { queued_.push_back(attachmentId); }
  void deprioritize(const std::string&, const std::string&) {}
  void close() { closed_ = true; }

  int resumes() const { return resumes_; }
  bool closed() const { return closed_; }
  // Attachment ids queued so far, in order.
  const std::vector<std::string>& queued() const { return queued_; }

 private:
  int resumes_ = 0;
  bool closed_ = false;
  std::vector<std::string> queued_;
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
