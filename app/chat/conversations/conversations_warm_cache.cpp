/*
 * Fills the message-list caches for one conversation by two database reads in a row: the message
 * page first, then the attachments of those messages. The page is stored as soon as it arrives, so
 * the messages are ready before their attachments.
 */
#include "app/chat/conversations/conversations_warm_cache.h"

#include "app/chat/sync/chat_state_caches.h"
#include "app/session/session_holders.h"
#include "app/store/store_daos.h"
#include "app/store/store_database.h"

namespace qv::chat {

namespace {

// The messages whose attachments are worth reading: every kind but text and system.
std::vector<std::string> clientIdsWithAttachments(const std::vector<store::MessageRow>& messages) {
  std::vector<std::string> ids;
  for (const store::MessageRow& message : messages) {
    if (message.kind != store::MessageKind::text && message.kind != store::MessageKind::system) {
      ids.push_back(message.clientId);
    }
  }
  return ids;
}

}  // namespace

void warmConversationCache(Scope& scope, const std::string& conversationId) {
  std::shared_ptr<MessageListCaches> caches = scope.read(messageListCachesProvider);
  // A conversation with cached messages is left alone, so repeated calls cost no further reads
  // once the page is in.
  if (caches->messages(conversationId)) return;
  store::ChatDatabase* database = scope.read(session::chatDatabaseProvider);
  database->messagesDao().readPage(
      conversationId, kWarmPageSize,
      [caches, database, conversationId](db::DbOutcome<std::vector<store::MessageRow>> page) {
        if (!page.ok()) return;
        // The ids are collected before take() hands the rows over to the cache on the next line.
        std::vector<std::string> ids = clientIdsWithAttachments(page.value());
        caches->put(conversationId, page.take());
        if (ids.empty()) return;
        database->client().run<AttachmentsByMessage>(
            [ids](db::DbConnection& db) {
              AttachmentsByMessage grouped;
              for (const std::string& id : ids) {
                std::vector<store::AttachmentRow> rows = store::AttachmentsDao::forMessageOn(db, id);
                // Messages without attachment rows get no entry in the map.
                if (!rows.empty()) grouped.emplace(id, std::move(rows));
              }
              return grouped;
            },
            [caches, conversationId](db::DbOutcome<AttachmentsByMessage> attachments) {
              // If this second read fails, the cached messages stay and merely lack their
              // attachments.
              if (attachments.ok()) caches->storeAttachments(conversationId, attachments.take());
            });
      });
}

}  // namespace qv::chat
