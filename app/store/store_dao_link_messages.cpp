// The info panel's read of the messages of a conversation that hold web addresses.
#include "app/store/store_daos.h"

namespace qv::store {
namespace {

// SQLite reads a negative LIMIT as no limit.
std::int64_t noLimitAsMinusOne(std::optional<int> limit) { return limit ? *limit : -1; }

}  // namespace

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
