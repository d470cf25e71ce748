/*
 * Turns each group operation into a request with its kind and JSON fields and passes it to the
 * worker through send(). None of them checks its input or waits; the result comes through done.
 */
#include "app/chat/info/info_requests.h"

#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"

namespace qv::chat {

namespace k = server::request_kind;

namespace {

// The worker is looked up in the scope at each call and not kept. fields and done are moved on, so
// done belongs to the worker call from here.
void send(Scope& scope, const char* kind, Json fields, server::OutcomeCallback done) {
  scope.read(session::workerProvider)->call(server::makeRequest(kind, std::move(fields)), std::move(done));
}

}  // namespace

void requestRenameConversation(Scope& scope, const std::string& conversationId, const std::string& name,
                               server::OutcomeCallback done) {
  send(scope, k::kRenameConversation, {{"conversationId", conversationId}, {"name", name}}, std::move(done));
}

void requestAddMembers(Scope& scope, const std::string& conversationId, const std::vector<std::string>& userIds,
                       server::OutcomeCallback done) {
  send(scope, k::kAddMembers, {{"conversationId", conversationId}, {"userIds", userIds}}, std::move(done));
}

void requestRemoveMember(Scope& scope, const std::string& conversationId, const std::string& userId,
                         server::OutcomeCallback done) {
  send(scope, k::kRemoveMember, {{"conversationId", conversationId}, {"userId", userId}}, std::move(done));
}

}  // namespace qv::chat
