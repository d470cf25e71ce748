#include "app/chat/sync/chat_sync_standins.h"

#include "app/core/core_translate.h"

namespace qv::chat {

server::Failure notAvailableFailure() {
  return server::StateFailure{core::translateText("Chức năng này chưa có trong bản này")};
}

void autoDownloadBackfill(OutcomeCallback done) { done(Outcome::failed(notAvailableFailure())); }

void autoDownloadNew(std::vector<store::IncomingAttachment>, OutcomeCallback done) { done(Outcome::of(nullptr)); }

void rescueExpiringMedia(OutcomeCallback done) { done(Outcome::of(nullptr)); }

void AvatarCache::refresh(std::vector<AvatarEntry> entries, OutcomeCallback done) {
  if (!closed_) {
    for (const auto& entry : entries) refreshed_.push_back(entry.id);
  }
  done(Outcome::of(nullptr));
}

void AvatarCache::sweep(OutcomeCallback done) {
  if (!closed_) ++sweeps_;
  done(Outcome::of(nullptr));
}

void MediaCacheJanitor::enforceLimits(bool, OutcomeCallback done) {
  ++passes_;
  done(Outcome::of(nullptr));
}

void MediaCacheJanitor::deleteFile(const std::string&, OutcomeCallback done) {
  done(Outcome::failed(notAvailableFailure()));
}

void MediaCacheJanitor::clearConversation(const std::string&, OutcomeCallback done) {
  done(Outcome::failed(notAvailableFailure()));
}

void MediaCacheJanitor::cleanupOnRequest(OutcomeCallback done) { done(Outcome::failed(notAvailableFailure())); }

}  // namespace qv::chat
