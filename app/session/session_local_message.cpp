/*
 * Writes a new outgoing message into the local database in two steps on the caller's connection:
 * the message row, then the conversation's last-message fields, which repeat the same client id,
 * time and sender.
 */
#include "app/session/session_local_message.h"

#include <glib.h>

#include "app/chat/sync/chat_sync_store.h"
#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"

namespace qv::session {

std::string newUuid() {
  // The returned string copies the characters before g_autofree releases GLib's buffer.
  g_autofree char* text = g_uuid_string_random();
  return text;
}

void insertLocalMessage(db::DbConnection& db, const LocalMessage& message, const std::string& senderId,
                        std::int64_t now) {
  // A message without a body gets no search text either, rather than a folded empty string.
  const store::OptText bodyNorm =
      message.body ? store::OptText(store::foldSearchText(*message.body)) : store::OptText();
  store::MessagesDao::insertOn(
      db, store::MessagesCompanion::insert(message.clientId, message.conversationId, senderId, message.kind, now,
                                           message.body, bodyNorm, message.replyToServerId,
                                           store::MessageStatus::sending));
  store::ConversationsDao::updateLastMessageOn(db, now, message.conversationId, message.clientId,
                                               chat::messagePreviewText(message.kind, message.body, false,
                                                                        message.fileName),
                                               senderId);
}

}  // namespace qv::session
