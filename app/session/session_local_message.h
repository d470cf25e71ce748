// The one insert of a new outgoing message, shared by text messages and local files: its messages
// row (status sending, created now) and the conversation's last message moved to it. It runs
// inside the caller's transaction and writes no outbox row.
#pragma once

#include <cstdint>
#include <string>

#include "app/store/store_records.h"

namespace qv::db {
class DbConnection;
}

namespace qv::session {

// A random version 4 UUID: the client id of a new message, the id of a local attachment.
std::string newUuid();

struct LocalMessage {
  std::string conversationId;
  std::string clientId;
  store::MessageKind kind = store::MessageKind::text;
  store::OptText body;
  store::OptText replyToServerId;
  store::OptText fileName;  // the file of a message that carries exactly one
};

// senderId is the signed-in user; now is the message's created_at and the conversation's last time.
void insertLocalMessage(db::DbConnection& db, const LocalMessage& message, const std::string& senderId,
                        std::int64_t now);

}  // namespace qv::session
