/*
 * Keeps the account database's SQL as constant text and checks insert maps against it. The table,
 * index and trigger lists are function-local statics, built on the first call and then shared by
 * reference. Their string views point at literals, so a caller may hold them for the life of the
 * program. Nothing here runs SQL; the texts are handed out for a connection to execute. The tables
 * have to exist before the indexes and the full-text triggers, which refer to them. validateInsert
 * finds its rules through chatTable, so a column's SQL and its entry in the required list have to
 * change together.
 */
#include "app/store/store_schema.h"

#include <algorithm>

#include "platform/db/platform_db_value.h"

namespace qv::store {

// CREATE TABLE IF NOT EXISTS leaves a table that is already there untouched. A column added to one
// of these texts therefore reaches new files only, and an existing file needs an ALTER TABLE in an
// upgrade step as well. The lists after each statement are the key and the required columns, kept
// by hand: a new NOT NULL column without a default belongs in the second list too, or
// validateInsert lets an insert through that SQLite then rejects.
const std::vector<TableDefinition>& chatTables() {
  // sort_key follows seq: seq 41 gives 41, and a NULL seq gives 4611686018427387904, which puts
  // the message after the numbered ones. That literal has to stay equal to kUnsequenced. The
  // column is generated, so an insert or update must not name it, and it is VIRTUAL because
  // SQLite's ALTER TABLE can add a virtual generated column but not a stored one. In sales_queue
  // and sales_cache the text primary keys lack NOT NULL, and SQLite accepts NULL in such a key, so
  // the required list is what insists that the column is given.
  static const std::vector<TableDefinition> tables = {
      {"conversations",
       "CREATE TABLE IF NOT EXISTS \"conversations\" ("
       "\"id\" TEXT NOT NULL, \"type\" INTEGER NOT NULL, \"title\" TEXT NULL, "
       "\"avatar_url\" TEXT NULL, \"avatar_path\" TEXT NULL, "
       "\"member_count\" INTEGER NOT NULL DEFAULT 0, \"last_msg_id\" TEXT NULL, "
       "\"last_msg_preview\" TEXT NULL, \"last_msg_sender\" TEXT NULL, \"last_msg_at\" INTEGER NULL, "
       "\"unread_count\" INTEGER NOT NULL DEFAULT 0, \"pinned_at\" INTEGER NULL, "
       "\"muted_until\" INTEGER NULL, \"labels\" TEXT NULL, "
       "\"channel_id\" TEXT NULL, "         // since 2
       "\"channel_type\" TEXT NULL, "       // since 6
       "\"inbox_kind\" TEXT NULL, "         // since 6
       "\"draft\" TEXT NULL, \"max_seq\" INTEGER NOT NULL DEFAULT 0, "
       "\"local_max_seq\" INTEGER NOT NULL DEFAULT 0, \"last_read_seq\" INTEGER NOT NULL DEFAULT 0, "
       "\"updated_at\" INTEGER NULL, "
       "\"hidden_at\" INTEGER NULL, "       // since 10
       "\"cleared_at\" INTEGER NULL, "      // since 10
       "PRIMARY KEY (\"id\"))",
       {"id"},
       {"id", "type"}},
      {"messages",
       "CREATE TABLE IF NOT EXISTS \"messages\" ("
       "\"local_id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
       "\"sort_key\" INTEGER NOT NULL GENERATED ALWAYS AS (COALESCE(seq, 4611686018427387904)) VIRTUAL, "  // since 5
       "\"server_id\" TEXT NULL UNIQUE, \"client_id\" TEXT NOT NULL UNIQUE, "
       "\"conversation_id\" TEXT NOT NULL, \"seq\" INTEGER NULL, \"sender_id\" TEXT NOT NULL, "
       "\"kind\" INTEGER NOT NULL, \"body\" TEXT NULL, \"body_norm\" TEXT NULL, "
       "\"reply_to\" TEXT NULL, \"reactions\" TEXT NULL, \"status\" INTEGER NOT NULL, "
       "\"created_at\" INTEGER NOT NULL, \"edited_at\" INTEGER NULL, "
       "\"deleted\" INTEGER NOT NULL DEFAULT 0 CHECK (\"deleted\" IN (0, 1)), "
       "\"extra\" TEXT NULL, "              // since 3
       "\"reply_preview\" TEXT NULL)",      // since 9
       {"local_id"},
       {"client_id", "conversation_id", "sender_id", "kind", "status", "created_at"}},
      {"attachments",
       "CREATE TABLE IF NOT EXISTS \"attachments\" ("
       "\"id\" TEXT NOT NULL, \"message_id\" TEXT NOT NULL, \"conversation_id\" TEXT NOT NULL, "
       "\"kind\" INTEGER NOT NULL, \"mime\" TEXT NULL, \"name\" TEXT NULL, \"size\" INTEGER NULL, "
       "\"width\" INTEGER NULL, \"height\" INTEGER NULL, \"duration_ms\" INTEGER NULL, "
       "\"blurhash\" TEXT NULL, \"sha256\" TEXT NULL, \"remote_url\" TEXT NULL, "
       "\"thumb_url\" TEXT NULL, \"local_path\" TEXT NULL, "
       "\"local_bytes\" INTEGER NOT NULL DEFAULT 0, \"state\" INTEGER NOT NULL DEFAULT 0, "
       "\"thumb_path\" TEXT NULL, \"thumb_bytes\" INTEGER NOT NULL DEFAULT 0, "
       "\"thumb_state\" INTEGER NOT NULL DEFAULT 0, "
       "\"pinned\" INTEGER NOT NULL DEFAULT 0 CHECK (\"pinned\" IN (0, 1)), "
       "\"last_access_at\" INTEGER NULL, PRIMARY KEY (\"id\"))",
       {"id"},
       {"id", "message_id", "conversation_id", "kind"}},
      {"users",
       "CREATE TABLE IF NOT EXISTS \"users\" ("
       "\"id\" TEXT NOT NULL, \"name\" TEXT NULL, \"avatar_url\" TEXT NULL, "
       "\"avatar_path\" TEXT NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))",
       {"id"},
       {"id"}},
      {"members",
       "CREATE TABLE IF NOT EXISTS \"members\" ("
       "\"conversation_id\" TEXT NOT NULL, \"user_id\" TEXT NOT NULL, "
       "\"role\" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (\"conversation_id\", \"user_id\"))",
       {"conversation_id", "user_id"},
       {"conversation_id", "user_id"}},
      {"sync_state",
       "CREATE TABLE IF NOT EXISTS \"sync_state\" ("
       "\"scope\" TEXT NOT NULL, \"cursor\" TEXT NULL, \"updated_at\" INTEGER NULL, "
       "PRIMARY KEY (\"scope\"))",
       {"scope"},
       {"scope"}},
      {"outbox",
       "CREATE TABLE IF NOT EXISTS \"outbox\" ("
       "\"client_id\" TEXT NOT NULL, \"conversation_id\" TEXT NOT NULL, \"payload\" TEXT NOT NULL, "
       "\"attempts\" INTEGER NOT NULL DEFAULT 0, \"next_retry_at\" INTEGER NULL, "
       "\"state\" INTEGER NOT NULL DEFAULT 0, \"last_error\" TEXT NULL, "
       "\"created_at\" INTEGER NOT NULL, PRIMARY KEY (\"client_id\"))",
       {"client_id"},
       {"client_id", "conversation_id", "payload", "created_at"}},
      {"settings",
       "CREATE TABLE IF NOT EXISTS \"settings\" ("
       "\"setting_key\" TEXT NOT NULL, \"setting_value\" TEXT NOT NULL, PRIMARY KEY (\"setting_key\"))",
       {"setting_key"},
       {"setting_key", "setting_value"}},
      {"pending_intents",  // since 4
       "CREATE TABLE IF NOT EXISTS \"pending_intents\" ("
       "\"kind\" TEXT NOT NULL, \"target\" TEXT NOT NULL, \"payload\" TEXT NULL, "
       "\"attempts\" INTEGER NOT NULL DEFAULT 0, \"next_retry_at\" INTEGER NULL, "
       "\"last_error\" TEXT NULL, \"created_at\" INTEGER NOT NULL, "
       "PRIMARY KEY (\"kind\", \"target\"))",
       {"kind", "target"},
       {"kind", "target", "created_at"}},
      {"api_cache",  // since 7
       "CREATE TABLE IF NOT EXISTS \"api_cache\" ("
       "\"cache_key\" TEXT NOT NULL, \"body\" TEXT NOT NULL, \"updated_at\" INTEGER NOT NULL, "
       "\"used_at\" INTEGER NOT NULL, PRIMARY KEY (\"cache_key\"))",
       {"cache_key"},
       {"cache_key", "body", "updated_at", "used_at"}},
      // The sales module's tables, since 12: orders made on this machine until the server has them,
      // each store's point-of-sale catalogue, and server answers the sales screens show offline.
      {"sales_queue",
       "CREATE TABLE IF NOT EXISTS \"sales_queue\" ("
       "\"client_id\" TEXT PRIMARY KEY, \"payload\" TEXT NOT NULL, \"state\" TEXT NOT NULL DEFAULT 'pending', "
       "\"attempts\" INTEGER NOT NULL DEFAULT 0, \"next_at\" INTEGER NOT NULL DEFAULT 0, \"error\" TEXT, "
       "\"server_id\" TEXT, \"server_uid\" TEXT, \"created_at\" INTEGER NOT NULL, \"synced_at\" INTEGER)",
       {"client_id"},
       {"client_id", "payload", "created_at"}},
      {"sales_catalog",
       "CREATE TABLE IF NOT EXISTS \"sales_catalog\" ("
       "\"store_id\" TEXT NOT NULL, \"product_id\" TEXT NOT NULL, \"json\" TEXT NOT NULL, \"norm\" TEXT NOT NULL, "
       "\"stock\" REAL NOT NULL DEFAULT 0, \"updated_at\" INTEGER NOT NULL, PRIMARY KEY (\"store_id\", \"product_id\"))",
       {"store_id", "product_id"},
       {"store_id", "product_id", "json", "norm", "updated_at"}},
      {"sales_cache",
       "CREATE TABLE IF NOT EXISTS \"sales_cache\" ("
       "\"k\" TEXT PRIMARY KEY, \"json\" TEXT NOT NULL, \"updated_at\" INTEGER NOT NULL)",
       {"k"},
       {"k", "json", "updated_at"}},
  };
  return tables;
}

// Scans the list for an exact, case-sensitive match, so "Messages" is not found. The reference
// points into the static list and stays valid after the call.
const TableDefinition& chatTable(std::string_view name) {
  for (const auto& table : chatTables()) {
    if (table.name == name) return table;
  }
  // An unknown name throws instead of yielding an empty definition, so a mistyped table cannot
  // pass validateInsert as one without required columns.
  throw db::DbError("no such table: " + std::string(name));
}

// These statements have no IF NOT EXISTS, so running one a second time on the same file is an
// error; indexIfMissing gives the repeatable form. Each text has to begin with exactly "CREATE
// INDEX ", since that function cuts the prefix by length. The two message indexes differ for rows
// without a seq: SQLite sorts NULL first, so idx_msg_conv_seq holds them before the numbered
// messages, while sort_key holds them after.
const std::vector<IndexDefinition>& chatIndexes() {
  static const std::vector<IndexDefinition> indexes = {
      // The conversation list: pinned first, newest first.
      {"idx_conv_list", "CREATE INDEX idx_conv_list ON conversations (pinned_at, last_msg_at)"},
      // Server order within a conversation: read marks, paging, counts.
      {"idx_msg_conv_seq", "CREATE INDEX idx_msg_conv_seq ON messages (conversation_id, seq)"},
      // The message list of a conversation in display order.
      {"idx_msg_conv_sort", "CREATE INDEX idx_msg_conv_sort ON messages (conversation_id, sort_key)"},
      // Media and file tabs of a conversation; storage use per kind.
      {"idx_att_conv", "CREATE INDEX idx_att_conv ON attachments (conversation_id, kind)"},
      // The media cache cleaner: unpinned, least recently used first.
      {"idx_att_lru", "CREATE INDEX idx_att_lru ON attachments (pinned, last_access_at)"},
      // Attachments of a message.
      {"idx_att_msg", "CREATE INDEX idx_att_msg ON attachments (message_id)"},
      // Counting and moving rows that share a local file.
      {"idx_att_local_path", "CREATE INDEX idx_att_local_path ON attachments (local_path)"},
  };
  return indexes;
}

// Replaces the first 13 characters, the length of "CREATE INDEX ", with the longer prefix: "CREATE
// INDEX idx_att_msg ON ..." becomes "CREATE INDEX IF NOT EXISTS idx_att_msg ON ...". The prefix is
// not checked. A "CREATE UNIQUE INDEX" text would be cut after "UNIQUE" and give broken SQL.
std::string indexIfMissing(const IndexDefinition& index) {
  std::string sql(index.createSql);
  return "CREATE INDEX IF NOT EXISTS " + sql.substr(std::string_view("CREATE INDEX ").size());
}

// An external-content table: FTS5 stores the search index and reads the text itself from messages,
// matching its rowid to local_id. As an INTEGER PRIMARY KEY, local_id is the rowid, so the link
// stays stable. SQLite does not keep such an index in step by itself; the triggers below do that.
// remove_diacritics 2 also strips letters that carry two marks in one code point, so "ộ" is
// indexed as "o". Rows stored before the triggers exist need a separate fill or rebuild.
std::string_view messagesFtsSql() {
  return "CREATE VIRTUAL TABLE messages_fts USING fts5(\n"
         "  body_norm,\n"
         "  content='messages',\n"
         "  content_rowid='local_id',\n"
         "  tokenize='unicode61 remove_diacritics 2'\n"
         ")";
}

// FTS5 cannot look up what it indexed for an external-content row, so a removal has to pass the
// old rowid and the exact old text through the 'delete' command; other text would leave the index
// inconsistent. Rows with a NULL body_norm were never indexed, hence the NULL tests before each
// removal. The update trigger removes first and then adds: NULL to "abc" just adds, "abc" to NULL
// just removes. It fires when an UPDATE sets body_norm, so a change of status or reactions costs
// no index work.
const std::vector<std::string_view>& messagesFtsTriggers() {
  static const std::vector<std::string_view> triggers = {
      "CREATE TRIGGER messages_fts_ai AFTER INSERT ON messages\n"
      "WHEN new.body_norm IS NOT NULL BEGIN\n"
      "  INSERT INTO messages_fts(rowid, body_norm) VALUES (new.local_id, new.body_norm);\n"
      "END",
      "CREATE TRIGGER messages_fts_ad AFTER DELETE ON messages\n"
      "WHEN old.body_norm IS NOT NULL BEGIN\n"
      "  INSERT INTO messages_fts(messages_fts, rowid, body_norm)\n"
      "  VALUES ('delete', old.local_id, old.body_norm);\n"
      "END",
      "CREATE TRIGGER messages_fts_au AFTER UPDATE OF body_norm ON messages BEGIN\n"
      "  INSERT INTO messages_fts(messages_fts, rowid, body_norm)\n"
      "  SELECT 'delete', old.local_id, old.body_norm WHERE old.body_norm IS NOT NULL;\n"
      "  INSERT INTO messages_fts(rowid, body_norm)\n"
      "  SELECT new.local_id, new.body_norm WHERE new.body_norm IS NOT NULL;\n"
      "END",
  };
  return triggers;
}

// Compares column names and does not look at the values, so a column that is present passes
// whatever it holds. An unknown table throws from chatTable before any column is checked.
void validateInsert(std::string_view table, const ColumnMap& map, const std::function<std::string()>& companionText) {
  // Collects the missing names before throwing, so one error reports them together. An outbox map
  // that lacks payload and created_at gives "missing payload, created_at", in the order of the
  // required list.
  std::string missing;
  for (std::string_view column : chatTable(table).required) {
    bool found = std::any_of(map.begin(), map.end(), [&](const auto& entry) { return entry.first == column; });
    if (!found) missing += (missing.empty() ? "" : ", ") + std::string(column);
  }
  // companionText has to hold a callable by this point, because calling an empty std::function
  // throws std::bad_function_call in place of this error.
  if (!missing.empty()) {
    throw db::DbError("integrity check of " + std::string(table) + " failed: missing " + missing +
                      " in " + companionText());
  }
}

}  // namespace qv::store
