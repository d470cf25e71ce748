// The group operations of the info panel, each one sync worker request (the worker asks the
// server and stores what changed); done gets the worker's reply or its failure.
#pragma once

#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

void requestRenameConversation(Scope& scope, const std::string& conversationId, const std::string& name,
                               server::OutcomeCallback done);
void requestAddMembers(Scope& scope, const std::string& conversationId, const std::vector<std::string>& userIds,
                       server::OutcomeCallback done);
void requestRemoveMember(Scope& scope, const std::string& conversationId, const std::string& userId,
                         server::OutcomeCallback done);

}  // namespace qv::chat
