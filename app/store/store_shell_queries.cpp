/*
 * Registers two watches on the conversations table, each with a query that runs on the connection
 * it is given and a callback for the result.
 */
#include "app/store/store_shell_queries.h"

namespace qv::store {

db::DbWatch watchUnreadTotal(db::DbClient& client, std::int64_t nowMs, Done<std::int64_t> onTotal) {
  return client.watch<std::int64_t>(
      [nowMs](db::DbConnection& db) -> std::int64_t {
        // A mute ending exactly at nowMs still counts as muted. With hidden_at 1000, a last
        // message at 1000 stays out and one at 1001 counts. SUM over no rows is NULL, hence the
        // COALESCE.
        db::DbRows rows = db.query(
            "SELECT COALESCE(SUM(unread_count), 0) AS n FROM conversations WHERE (muted_until IS NULL OR "
            "muted_until < ?) AND (hidden_at IS NULL OR COALESCE(last_msg_at, 0) > hidden_at)",
            {nowMs});
        return rows.empty() ? 0 : rows.front().integer("n").value_or(0);
      },
      std::move(onTotal), {"conversations"});
}

db::DbWatch watchPinnedConversationIds(db::DbClient& client, int limit, Done<std::vector<std::string>> onIds) {
  return client.watch<std::vector<std::string>>(
      [limit](db::DbConnection& db) {
        std::vector<std::string> ids;
        // SQLite reads a negative LIMIT as no limit, so it must not reach the query.
        if (limit <= 0) return ids;
        for (const auto& row : db.query("SELECT id FROM conversations WHERE pinned_at IS NOT NULL ORDER BY pinned_at "
                                        "DESC LIMIT ?",
                                        {std::int64_t{limit}})) {
          ids.push_back(row.text("id").value_or(""));
        }
        return ids;
      },
      std::move(onIds), {"conversations"});
}

}  // namespace qv::store
