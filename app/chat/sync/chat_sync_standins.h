// Placeholders for the chat-sync parts of the sync worker not built yet (the media downloader and
// the auto-download passes); the outbox, the intent queue, the avatar cache and the media cache
// janitor come from their own headers under the same names. The placeholders carry the calls the
// command loop, the connection supervisor and the sync controller make, do no work of their own
// and answer the requests that would need them with a plain "not in this build" failure. Worker
// thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_avatar_cache.h"
#include "app/chat/sync/chat_sync_intents.h"
#include "app/chat/sync/chat_sync_janitor.h"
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

}  // namespace qv::chat
