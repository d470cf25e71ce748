// The chat actions that carry a queued message to the server, and the reading of their answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/server/server_chat_api.h"
#include "app/store/store_incoming.h"
#include "app/store/store_outbox_payload.h"

namespace qv::chat {

// "send_message" for text, "send_system_images" for images, "send_system_documents" for every
// other kind; metadata carries the client id so the server keeps one copy per message.
void sendOutboxMessage(server::ChatApi& api, const std::string& conversationId, const std::string& clientId,
                       const store::OutboxPayload& payload, const std::vector<std::string>& remoteIds,
                       server::OutcomeCallback done);

// The file id of an upload's answer: the "file" object's "id", else "upload_id", else "_id".
std::optional<std::string> uploadedFileId(const Json& answer);

// The server's copy of a sent message, given the row's client id; none when the answer holds no
// message object.
std::optional<store::IncomingMessage> readSentMessage(const Json& answer, const std::string& clientId,
                                                      const std::string& baseUrl, const std::string& userId);

}  // namespace qv::chat
