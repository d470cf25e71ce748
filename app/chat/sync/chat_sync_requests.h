// The conversation requests of the interface, read from their fields and served by the sync
// controller: leave, rename, members, new conversations, the detail and older messages.
#pragma once

#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"

namespace qv::chat {

class ChatSyncController;

void serveConversationRequest(ChatSyncController& sync, const server::WorkerRequest& request,
                              server::OutcomeCallback done);

}  // namespace qv::chat
