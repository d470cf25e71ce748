/*
 * Runs one grouped count over the conversations table inside a watch and hands the result to the
 * caller as a map.
 */
#include "app/store/store_filter_queries.h"

#include "app/store/store_database.h"

namespace qv::store {

db::DbWatch watchChannelCounts(ChatDatabase& database, Done<ChannelCounts> onCounts) {
  return database.client().watch<ChannelCounts>(
      [](db::DbConnection& db) {
        ChannelCounts counts;
        // COALESCE gives a business row without a channel the empty key. Two business rows on
        // channel a and three other rows give a = 2 and kInternalChannel = 3.
        for (const auto& row : db.query("SELECT CASE WHEN type = ? THEN COALESCE(channel_id, '') ELSE ? END AS ch, "
                                        "COUNT(*) AS n FROM conversations GROUP BY ch",
                                        {static_cast<std::int64_t>(ConversationType::business),
                                         std::string(kInternalChannel)})) {
          counts[row.text("ch").value_or("")] = row.integer("n").value_or(0);
        }
        return counts;
      },
      std::move(onCounts), {"conversations"});
}

}  // namespace qv::store
