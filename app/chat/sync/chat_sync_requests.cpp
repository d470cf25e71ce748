#include "app/chat/sync/chat_sync_requests.h"

#include <utility>

#include "app/chat/sync/chat_sync_controller.h"

namespace qv::chat {
namespace {

std::string textField(const Json& fields, const char* name) {
  return fields.contains(name) && fields[name].is_string() ? fields[name].get<std::string>() : std::string();
}

std::int64_t integerField(const Json& fields, const char* name) {
  return fields.contains(name) && fields[name].is_number_integer() ? fields[name].get<std::int64_t>() : 0;
}

template <class T>
SyncCallback<T> answering(server::OutcomeCallback done) {
  return [done = std::move(done)](SyncResult<T> result) {
    if (result.failure) return done(server::Outcome::failed(*result.failure));
    done(server::Outcome::of(result.value ? Json(*result.value) : Json(nullptr)));
  };
}

}  // namespace

void serveConversationRequest(ChatSyncController& sync, const server::WorkerRequest& request,
                              server::OutcomeCallback done) {
  namespace k = server::request_kind;
  const Json& f = request.fields;
  if (request.is(k::kLoadOlderMessages)) {
    return sync.loadOlder(textField(f, "conversationId"), integerField(f, "beforeSeq"),
                          answering<std::int64_t>(std::move(done)));
  }
  done(server::Outcome::failed(notAvailableFailure()));
}

}  // namespace qv::chat
