/*
 * Watches attachment storage in two ways, summed per conversation and listed per file. Both
 * queries run on the watch's connection and turn rows into plain structs for the callback. The
 * file list takes its pin and keep rules from media_cache as SQL subqueries, so the marks follow
 * the same rule text.
 */
#include "app/store/store_storage_queries.h"

#include "app/store/store_database.h"
#include "app/store/store_media_cache.h"

namespace qv::store {

db::DbWatch watchConversationUsage(ChatDatabase& database, std::int64_t limit,
                                   Done<std::vector<ConversationUsage>> onRows) {
  return database.client().watch<std::vector<ConversationUsage>>(
      [limit](db::DbConnection& db) {
        std::vector<ConversationUsage> out;
        // The LEFT JOIN keeps attachments whose conversation row is gone; they appear without a
        // title. Two attachments of 500 + 20 and 300 + 0 bytes give 820.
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
        // The marks compare paths, so rows sharing a file get the same marks, and each such row is
        // listed separately. The aliases differ from the row's own pinned column, which a.* also
        // returns.
        const std::string text = "SELECT a.*, (a.local_path IN (" + media_cache::pinnedPathsSql() +
                                 ")) AS pinned_file, (a.local_path IN (" + media_cache::keptPathsSql() +
                                 ")) AS kept_file FROM attachments a WHERE a.local_path IS NOT NULL ORDER BY "
                                 "a.local_bytes DESC LIMIT ?";
        for (const auto& row : db.query(text, {limit})) {
          // A mark that cannot be read keeps the file: no delete is offered for it.
          out.push_back({AttachmentRow::readRow(row), row.integer("pinned_file").value_or(0) != 0,
                         row.integer("kept_file").value_or(1) != 0});
        }
        return out;
      },
      std::move(onRows), {"attachments", "outbox"});
}

}  // namespace qv::store
