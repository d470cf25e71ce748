#include "app/session/session_chat_actions.h"

#include <utility>

#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"

namespace qv::session {

ChatActions::ChatActions(store::ChatDatabase& database, server::WorkerHandle& worker, core::AccountPaths paths,
                         std::string userId)
    : database_(&database), worker_(&worker), paths_(std::move(paths)), userId_(std::move(userId)) {}

void ChatActions::catchUpConversation(const std::string& conversationId) const {
  worker_->notify(server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", conversationId}}));
}

}  // namespace qv::session
