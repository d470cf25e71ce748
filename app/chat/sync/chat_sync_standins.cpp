#include "app/chat/sync/chat_sync_standins.h"

#include "app/core/core_translate.h"

namespace qv::chat {

server::Failure notAvailableFailure() {
  return server::StateFailure{core::translateText("Chức năng này chưa có trong bản này")};
}

void autoDownloadBackfill(OutcomeCallback done) { done(Outcome::failed(notAvailableFailure())); }

void autoDownloadNew(std::vector<store::IncomingAttachment>, OutcomeCallback done) { done(Outcome::of(nullptr)); }

void rescueExpiringMedia(OutcomeCallback done) { done(Outcome::of(nullptr)); }

}  // namespace qv::chat
