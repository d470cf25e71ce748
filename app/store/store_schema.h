// The schema of the account database "chat.db" in one place: version 12, the thirteen tables with
// their columns (and the version each upgrade-added column arrived in), the seven indexes with
// why each exists, and the full-text table "messages_fts" with its three triggers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/store/store_records.h"

namespace qv::store {

inline constexpr int kSchemaVersion = 12;
// Messages without a server sequence number sort after every real one.
inline constexpr std::int64_t kUnsequenced = 4611686018427387904;  // 2^62
// muted_until for "muted without end".
inline constexpr std::int64_t kMutedForever = 4611686018427387904;

struct TableDefinition {
  std::string_view name;
  std::string_view createSql;  // "CREATE TABLE IF NOT EXISTS ..."
  std::vector<std::string_view> key;
  // NOT NULL without default or generated value: every insert must carry them.
  std::vector<std::string_view> required;
};

struct IndexDefinition {
  std::string_view name;
  std::string_view createSql;  // as SQLite runs it on a new file
};

// The thirteen tables in table-list order: conversations, messages, attachments, users, members,
// sync_state, outbox, settings, pending_intents, api_cache, sales_queue, sales_catalog, sales_cache.
const std::vector<TableDefinition>& chatTables();
const TableDefinition& chatTable(std::string_view name);
// The seven indexes in entity-list order.
const std::vector<IndexDefinition>& chatIndexes();
// The same index statement with IF NOT EXISTS, for steps that may run again after a cut-off open.
std::string indexIfMissing(const IndexDefinition& index);

// The full-text table and its triggers, in creation order.
std::string_view messagesFtsSql();
const std::vector<std::string_view>& messagesFtsTriggers();  // messages_fts_ai, _ad, _au

// Refuses an insert whose map lacks a required column; the error names each missing column and
// quotes the companion's text form.
// The text is only made when the insert is refused.
void validateInsert(std::string_view table, const ColumnMap& map, const std::function<std::string()>& companionText);

}  // namespace qv::store
