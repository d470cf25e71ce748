#include "app/store/store_storage_queries.h"

#include "app/store/store_database.h"

namespace qv::store {

db::DbWatch watchConversationUsage(ChatDatabase& database, std::int64_t limit,
                                   Done<std::vector<ConversationUsage>> onRows) {
  return database.client().watch<std::vector<ConversationUsage>>(
      [limit](db::DbConnection& db) {
        std::vector<ConversationUsage> out;
        for (const auto& row : db.query("SELECT a.conversation_id AS cid, c.title AS title, "
                                        "SUM(a.local_bytes + a.thumb_bytes) AS b FROM attachments a LEFT JOIN "
                                        "conversations c ON c.id = a.conversation_id GROUP BY a.conversation_id "
                                        "HAVING b > 0 ORDER BY b DESC LIMIT ?",
                                        {limit})) {
          out.push_back({row.text("cid").value_or(""), row.text("title"), row.integer("b").value_or(0)});
        }
        return out;
      },
      std::move(onRows), {"attachments", "conversations"});
}

db::DbWatch watchLargestFiles(ChatDatabase& database, std::int64_t limit, Done<std::vector<StoredFile>> onRows) {
  return database.client().watch<std::vector<StoredFile>>(
      [limit](db::DbConnection& db) {
        std::vector<StoredFile> out;
        for (const auto& row : db.query(
                 "SELECT a.*, (a.remote_url IS NULL OR EXISTS (SELECT 1 FROM outbox o WHERE o.client_id = "
                 "a.message_id)) AS unsent FROM attachments a WHERE a.local_path IS NOT NULL ORDER BY a.local_bytes "
                 "DESC LIMIT ?",
                 {limit})) {
          out.push_back({AttachmentRow::readRow(row), row.integer("unsent").value_or(1) != 0});
        }
        return out;
      },
      std::move(onRows), {"attachments", "outbox"});
}

}  // namespace qv::store
