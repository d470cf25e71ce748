// The info panel's reads of what a conversation shared: its gallery of attachments and the
// messages that hold web addresses.
#include "app/store/store_daos.h"

namespace qv::store {
namespace {

// SQLite reads a negative LIMIT as no limit.
std::int64_t noLimitAsMinusOne(std::optional<int> limit) { return limit ? *limit : -1; }

}  // namespace

db::DbWatch AttachmentsDao::watchGallery(std::string conversationId, bool media, std::optional<int> limit,
                                         Done<std::vector<GalleryItem>> onItems) {
  return client_.watch<std::vector<GalleryItem>>([=](db::DbConnection& db) {
    const std::string text = std::string("SELECT a.*, m.created_at AS msg_at FROM attachments a JOIN messages m ON "
                                   "m.client_id = a.message_id WHERE a.conversation_id = ? AND a.kind IN (") +
                       (media ? "0,1" : "2,3") + ") AND m.deleted = 0 ORDER BY m.created_at DESC LIMIT ?";
    std::vector<GalleryItem> items;
    for (const auto& row : db.query(text, {conversationId, noLimitAsMinusOne(limit)})) {
      items.push_back({AttachmentRow::readRow(row), row.integer("msg_at").value_or(0)});
    }
    return items;
  }, std::move(onItems), {"attachments", "messages"});
}

db::DbWatch MessagesDao::watchLinkMessages(std::string conversationId, std::optional<int> limit,
                                           Done<std::vector<MessageRow>> onRows) {
  return client_.watch<std::vector<MessageRow>>([=](db::DbConnection& db) {
    // LIKE ignores ASCII letter case, so "HTTPS://" is preselected too.
    const std::string text = "SELECT * FROM messages WHERE conversation_id = ? AND deleted = 0 AND (body LIKE "
                       "'%http://%' OR body LIKE '%https://%') ORDER BY created_at DESC LIMIT ?";
    std::vector<MessageRow> rows;
    for (const auto& row : db.query(text, {conversationId, noLimitAsMinusOne(limit)})) rows.push_back(MessageRow::readRow(row));
    return rows;
  }, std::move(onRows), {"messages"});
}

}  // namespace qv::store
