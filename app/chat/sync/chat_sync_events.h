// Realtime events of the chat socket applied to the database, one batch in one transaction.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_store.h"
#include "app/server/server_realtime_socket.h"

namespace qv::chat {

// Applies the events in their order of arrival inside the caller's transaction; an event that
// cannot be applied is rolled back to its own savepoint, logged through logWarning, and the rest
// of the batch goes on.
void applyEvents(WriteContext& context, const std::vector<RealtimeEvent>& events,
                 const std::function<void(const std::string&)>& logWarning);
// The message of a message event, or none.
std::optional<store::IncomingMessage> messageOfEvent(const Json& payload, const std::string& baseUrl,
                                                     const std::string& selfId);

// The conversations a batch touches, for reading them again when the batch could not be stored:
// withMessages for their messages, withDetail for their own row. Deletions name none: their
// conversation is gone or left.
struct EventConversations {
  std::set<std::string> withMessages;
  std::set<std::string> withDetail;
};
EventConversations conversationsOfEvents(const std::vector<RealtimeEvent>& events, const std::string& selfId);

}  // namespace qv::chat
