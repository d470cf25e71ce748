// Readies a conversation's message view before it opens (the list calls it when the pointer
// enters a row): its latest page and the attachments of that page go into the message-list
// caches, unless they hold the conversation already.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

inline constexpr int kWarmPageSize = 50;

// Returns at once; a read that fails leaves the caches as they were.
void warmConversationCache(Scope& scope, const std::string& conversationId);

}  // namespace qv::chat
