/*
 * Answers every request on the caller's stack: done has run by the time the method returns, so
 * callers must be ready for that and must pass a callable done. Routine steps succeed with a null
 * value, and requests that need real work fail with notAvailableFailure(). Beyond that the methods
 * only bump counters, which the header's accessors expose, and start() connects the realtime
 * socket.
 */
#include "app/server/server_worker_standins.h"

#include "app/core/core_translate.h"
#include "app/server/server_realtime_socket.h"

namespace qv::server {

Failure notAvailableFailure() {
  return StateFailure{core::translateText("Chức năng này chưa có trong bản này")};
}

void ChatSyncController::start(OutcomeCallback done) {
  // After dispose() no connection is made, yet done still reports success, so a late start does
  // not look like an error.
  if (!disposed_) socket_.connect();
  done(Outcome::of(nullptr));
}

void ChatSyncController::catchUpIfNeeded(const std::string&, OutcomeCallback done) { done(Outcome::of(nullptr)); }

void ChatSyncController::fullSync(bool, std::function<void(const Json&)>, OutcomeCallback done) {
  done(Outcome::failed(notAvailableFailure()));
}

void ChatSyncController::conversationRequest(const WorkerRequest&, OutcomeCallback done) {
  done(Outcome::failed(notAvailableFailure()));
}

void OutboxSender::resumeAfterReconnect(OutcomeCallback done) {
  ++resumes_;
  done(Outcome::of(nullptr));
}

void IntentQueue::drain() {
  // A drain in progress only takes another pass; this one finishes at once.
  if (draining_) {
    anotherPass_ = true;
    return;
  }
  ++drains_;
}

void IntentQueue::resume(OutcomeCallback done) {
  ++resumes_;
  done(Outcome::of(nullptr));
}

void AvatarCache::sweep(OutcomeCallback done) {
  // A closed cache counts no sweep but still answers with success.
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

}  // namespace qv::server
