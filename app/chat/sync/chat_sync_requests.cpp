/*
 * Maps each conversation request to one call on the sync controller or its operations, and turns
 * the typed result into the JSON outcome the requester waits for. The request's kind picks the
 * call, and its fields supply the arguments. Every branch hands done on, so the answer may come
 * later than the return of this function.
 */
#include "app/chat/sync/chat_sync_requests.h"

#include <utility>

#include "app/chat/sync/chat_sync_controller.h"
#include "platform/json/platform_json_fields.h"

namespace qv::chat {
namespace {

// Adapts an outcome callback to a typed result. T must convert to Json: a bool becomes true or
// false, a new conversation's id becomes a JSON string.
template <class T>
SyncCallback<T> answering(server::OutcomeCallback done) {
  return [done = std::move(done)](SyncResult<T> result) {
    // The failure is tested first, so a result carrying one never reports a value.
    if (result.failure) return done(server::Outcome::failed(*result.failure));
    // Success without a value is answered with JSON null, still as a success.
    done(server::Outcome::of(result.value ? Json(*result.value) : Json(nullptr)));
  };
}

}  // namespace

void serveConversationRequest(ChatSyncController& sync, const server::WorkerRequest& request,
                              server::OutcomeCallback done) {
  namespace k = server::request_kind;
  const Json& f = request.fields;
  // Read before the kind is known; the two create requests do not use it.
  const std::string conversationId = jsonText(f, "conversationId");
  ChatOperations& operations = sync.operations();
  if (request.is(k::kLoadOlderMessages)) {
    return sync.loadOlder(conversationId, jsonInteger(f, "beforeSeq"), answering<std::int64_t>(std::move(done)));
  }
  if (request.is(k::kLeaveConversation)) return operations.leaveConversation(conversationId, answering<bool>(done));
  if (request.is(k::kRenameConversation)) {
    return operations.renameConversation(conversationId, jsonText(f, "name"), answering<bool>(done));
  }
  if (request.is(k::kRemoveMember)) {
    return operations.removeMember(conversationId, jsonText(f, "userId"), answering<bool>(done));
  }
  if (request.is(k::kAddMembers)) {
    return operations.addMembers(conversationId, jsonTextList(f, "userIds"), answering<bool>(done));
  }
  if (request.is(k::kCreateDirectConversation)) {
    return operations.createDirect(jsonText(f, "userId"), answering<std::string>(done));
  }
  if (request.is(k::kCreateGroup)) {
    return operations.createGroup(jsonText(f, "name"), jsonTextList(f, "participantIds"), answering<std::string>(done));
  }
  if (request.is(k::kConversationDetail)) return operations.conversationDetail(conversationId, answering<Json>(done));
  // An unmatched kind is answered as a failure, so the requester is not left waiting.
  done(server::Outcome::failed(server::StateFailure{"unknown conversation request " + request.kind}));
}

}  // namespace qv::chat
