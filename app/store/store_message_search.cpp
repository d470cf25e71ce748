#include "app/store/store_message_search.h"

#include "app/core/core_desktop_words.h"
#include "app/store/store_daos.h"

namespace qv::store {

std::optional<std::string> buildFtsQuery(const std::string& text) {
  std::string match;
  for (const std::string& word : core::searchTerms(core::foldSearchText(text))) {
    if (!match.empty()) match += ' ';
    match += '"';
    for (char c : word) match += c == '"' ? std::string("\"\"") : std::string(1, c);
    match += "\"*";
  }
  if (match.empty()) return std::nullopt;
  return match;
}

std::string_view messageSearchSql() {
  return "SELECT m.*, c.title AS conv_title FROM messages_fts f JOIN messages m ON m.local_id = f.rowid "
         "LEFT JOIN conversations c ON c.id = m.conversation_id WHERE messages_fts MATCH ? AND m.deleted = 0 "
         "ORDER BY m.created_at DESC LIMIT ?";
}

void MessagesDao::searchFts(std::string matchExpression, Done<std::vector<MessageSearchHit>> done,
                            db::DbCancel cancel) {
  client_.read<std::vector<MessageSearchHit>>([match = std::move(matchExpression)](db::DbConnection& db) {
    std::vector<MessageSearchHit> hits;
    for (const auto& row : db.query(std::string(messageSearchSql()), {match, std::int64_t{kMessageSearchLimit}})) {
      hits.push_back({MessageRow::readRow(row), row.text("conv_title")});
    }
    return hits;
  }, std::move(done), cancel);
}

}  // namespace qv::store
