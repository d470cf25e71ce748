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

std::vector<std::string> textList(const Json& fields, const char* name) {
  std::vector<std::string> out;
  if (!fields.contains(name) || !fields[name].is_array()) return out;
  for (const auto& item : fields[name]) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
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
  const std::string conversationId = textField(f, "conversationId");
  ChatOperations& operations = sync.operations();
  if (request.is(k::kLoadOlderMessages)) {
    return sync.loadOlder(conversationId, integerField(f, "beforeSeq"), answering<std::int64_t>(std::move(done)));
  }
  if (request.is(k::kLeaveConversation)) return operations.leaveConversation(conversationId, answering<bool>(done));
  if (request.is(k::kRenameConversation)) {
    return operations.renameConversation(conversationId, textField(f, "name"), answering<bool>(done));
  }
  if (request.is(k::kRemoveMember)) {
    return operations.removeMember(conversationId, textField(f, "userId"), answering<bool>(done));
  }
  if (request.is(k::kAddMembers)) {
    return operations.addMembers(conversationId, textList(f, "userIds"), answering<bool>(done));
  }
  if (request.is(k::kCreateDirectConversation)) {
    return operations.createDirect(textField(f, "userId"), answering<std::string>(done));
  }
  if (request.is(k::kCreateGroup)) {
    return operations.createGroup(textField(f, "name"), textList(f, "participantIds"), answering<std::string>(done));
  }
  if (request.is(k::kConversationDetail)) return operations.conversationDetail(conversationId, answering<Json>(done));
  done(server::Outcome::failed(server::StateFailure{"unknown conversation request " + request.kind}));
}

}  // namespace qv::chat
