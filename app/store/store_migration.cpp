#include "app/store/store_migration.h"

#include <algorithm>
#include <set>

#include "app/core/core_translate.h"
#include "app/store/store_schema.h"

namespace qv::store {
namespace {

constexpr char kCallWords[] =
    "('sendbubblemessage','voipmessage','voicecall','videocall','callmissed','missedcall',"
    "'rejectcall','cancelcall','incomingcall','outgoingcall')";

std::set<std::string> columnNames(db::DbConnection& db, const std::string& pragma) {
  std::set<std::string> names;
  for (const auto& row : db.query("SELECT name FROM " + pragma)) names.insert(row.text("name").value_or(""));
  return names;
}

bool tableExists(db::DbConnection& db, const std::string& name) {
  return !db.query("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {name}).empty();
}

void addColumn(db::DbConnection& db, const std::string& table, const std::string& definition) {
  db.exec("ALTER TABLE " + table + " ADD COLUMN " + definition + ";");
}

void deleteBootstrap(db::DbConnection& db) {
  // Makes chat sync load everything again at its next start.
  db.run("DELETE FROM sync_state WHERE scope = ?", {std::string("bootstrap")});
}

void createTable(db::DbConnection& db, const char* name) { db.exec(std::string(chatTable(name).createSql)); }

std::string lowerTrim(const std::string& word) {
  auto begin = word.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  auto end = word.find_last_not_of(" \t\r\n");
  std::string out = word.substr(begin, end - begin + 1);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct CallWord {
  bool video = false;
  bool missed = false;
};

CallWord parseCallWord(const std::string& raw) {
  std::string word = lowerTrim(raw);
  CallWord call;
  call.video = word == "videocall";
  call.missed = word.find("miss") != std::string::npos || word == "rejectcall" || word == "cancelcall";
  return call;
}

void backfillCallMessages(db::DbConnection& db) {
  std::set<std::string> tables;
  for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type='table'")) {
    tables.insert(row.text("name").value_or(""));
  }
  if (tables.count("messages") != 0) {
    // Appended rather than added: GCC 12 misreads the moved temporary of `+` (-Warray-bounds).
    std::string sql = "SELECT local_id, body FROM messages WHERE kind = ? AND lower(trim(body)) IN ";
    sql += kCallWords;
    db::DbRows rows = db.query(sql, {std::int64_t{static_cast<int>(MessageKind::text)}});
    for (const auto& row : rows) {
      db.run("UPDATE messages SET kind = ?, body = ?, body_norm = NULL WHERE local_id = ?",
             {std::int64_t{static_cast<int>(MessageKind::call)}, callBodyForWord(row.text("body").value_or("")),
              row.integer("local_id").value_or(0)});
    }
  }
  if (tables.count("conversations") != 0) {
    std::string sql = "SELECT id, last_msg_preview AS p FROM conversations WHERE lower(trim(last_msg_preview)) IN ";
    sql += kCallWords;
    db::DbRows rows = db.query(sql);
    for (const auto& row : rows) {
      db.run("UPDATE conversations SET last_msg_preview = ? WHERE id = ?",
             {callPreviewForWord(row.text("p").value_or("")), row.text("id").value_or("")});
    }
  }
}

// The sales tables, and the sales answers kept until now as settings rows "sales_cache." + key
// holding {"saved_at", "value"} moved into sales_cache, once.
void addSalesTables(db::DbConnection& db) {
  for (const char* name : {"sales_queue", "sales_catalog", "sales_cache"}) createTable(db, name);
  if (!tableExists(db, "settings")) return;
  db.exec("INSERT OR IGNORE INTO sales_cache (k, json, updated_at) "
          "SELECT substr(setting_key, 13), json_extract(setting_value, '$.value'), "
          "COALESCE(json_extract(setting_value, '$.saved_at'), 0) FROM settings "
          "WHERE substr(setting_key, 1, 12) = 'sales_cache.' AND json_valid(setting_value) "
          "AND json_type(setting_value, '$.value') = 'object'");
  db.exec("DELETE FROM settings WHERE substr(setting_key, 1, 12) = 'sales_cache.'");
}

void runStep(db::DbConnection& db, int step) {
  switch (step) {
    case 2:
      if (columnNames(db, "pragma_table_info('conversations')").count("channel_id") == 0) {
        addColumn(db, "conversations", "channel_id TEXT NULL");
      }
      deleteBootstrap(db);
      break;
    case 3:
      if (columnNames(db, "pragma_table_info('messages')").count("extra") == 0) {
        addColumn(db, "messages", "extra TEXT NULL");
      }
      deleteBootstrap(db);
      break;
    case 4: createTable(db, "pending_intents"); break;
    case 5:
      if (columnNames(db, "pragma_table_xinfo('messages')").count("sort_key") == 0) {
        addColumn(db, "messages",
                  "sort_key INTEGER NOT NULL GENERATED ALWAYS AS (COALESCE(seq, 4611686018427387904)) VIRTUAL");
      }
      db.exec(indexIfMissing(chatIndexes()[2]));
      break;
    case 6: {
      auto names = columnNames(db, "pragma_table_info('conversations')");
      if (!names.empty()) {
        if (names.count("channel_type") == 0) addColumn(db, "conversations", "channel_type TEXT NULL");
        if (names.count("inbox_kind") == 0) addColumn(db, "conversations", "inbox_kind TEXT NULL");
        deleteBootstrap(db);
      }
      break;
    }
    case 9: {
      auto names = columnNames(db, "pragma_table_info('messages')");
      if (!names.empty() && names.count("reply_preview") == 0) addColumn(db, "messages", "reply_preview TEXT NULL");
      break;
    }
    case 10: {
      auto names = columnNames(db, "pragma_table_info('conversations')");
      if (!names.empty()) {
        if (names.count("hidden_at") == 0) addColumn(db, "conversations", "hidden_at INTEGER NULL");
        if (names.count("cleared_at") == 0) addColumn(db, "conversations", "cleared_at INTEGER NULL");
      }
      break;
    }
    case 11: backfillCallMessages(db); break;
    case 12: addSalesTables(db); break;
    case 7:
      if (!tableExists(db, "api_cache")) createTable(db, "api_cache");
      break;
    case 8:
      if (tableExists(db, "conversations")) {
        db.exec("UPDATE conversations SET avatar_url = NULL, avatar_path = NULL WHERE avatar_url LIKE '%no-avatar%'");
        deleteBootstrap(db);
      }
      break;
    default: break;
  }
}

// Runs fn in its own transaction: all of it or nothing.
template <class Fn>
void inTransaction(db::DbConnection& db, Fn&& fn) {
  db.exec("BEGIN IMMEDIATE");
  try {
    fn();
    db.exec("COMMIT");
  } catch (...) {
    try {
      db.exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

const std::vector<int>& upgradeStepOrder() {
  static const std::vector<int> order = {2, 3, 4, 5, 6, 9, 10, 11, 7, 8, 12};
  return order;
}

std::string callBodyForWord(const std::string& word) {
  CallWord call = parseCallWord(word);
  // Flags video, from Zalo (always), missed; then the caption, empty here.
  return std::string(call.video ? "1" : "0") + "|1|" + (call.missed ? "1" : "0") + "|";
}

std::string callPreviewForWord(const std::string& word) {
  CallWord call = parseCallWord(word);
  std::string label = call.video && call.missed ? core::translateText("Cuộc gọi video nhỡ")
                      : call.missed             ? core::translateText("Cuộc gọi nhỡ")
                      : call.video              ? core::translateText("Cuộc gọi video")
                                                : core::translateText("Cuộc gọi thoại");
  return std::string(call.video ? "📹" : "📞") + " " + label;
}

void createChatSchema(db::DbConnection& db) {
  for (const auto& table : chatTables()) db.exec(std::string(table.createSql));
  for (const auto& index : chatIndexes()) db.exec(indexIfMissing(index));
  ensureMessagesFts(db);
}

void ensureMessagesFts(db::DbConnection& db) {
  bool missing = false;
  if (!tableExists(db, "messages_fts")) {
    db.exec(std::string(messagesFtsSql()));
    missing = true;
  }
  const char* names[] = {"messages_fts_ai", "messages_fts_ad", "messages_fts_au"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (db.query("SELECT name FROM sqlite_master WHERE type='trigger' AND name=?", {std::string(names[i])}).empty()) {
      db.exec(std::string(messagesFtsTriggers()[i]));
      missing = true;
    }
  }
  if (missing) db.exec("INSERT INTO messages_fts(messages_fts) VALUES ('rebuild')");
}

void upgradeChatSchema(db::DbConnection& db, int from, const UpgradeStepHook& hook) {
  for (int step : upgradeStepOrder()) {
    if (from >= step) continue;
    inTransaction(db, [&] {
      runStep(db, step);
      if (hook) hook(step);
    });
  }
}

void migrateChatSchema(db::DbConnection& db, const UpgradeStepHook& hook) {
  std::int64_t version = db.queryFirstInt("PRAGMA user_version");
  if (version == kSchemaVersion) return;
  if (version > kSchemaVersion || version < 0) {
    throw db::DbError("chat.db has schema version " + std::to_string(version) +
                      ", newer than this program's " + std::to_string(kSchemaVersion));
  }
  if (version == 0) {
    inTransaction(db, [&] {
      createChatSchema(db);
      db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    });
    return;
  }
  upgradeChatSchema(db, static_cast<int>(version), hook);
  // An upgraded file ends like a new one: every table, index and the full-text index.
  inTransaction(db, [&] {
    for (const auto& table : chatTables()) db.exec(std::string(table.createSql));
    for (const auto& index : chatIndexes()) db.exec(indexIfMissing(index));
    ensureMessagesFts(db);
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  });
}

}  // namespace qv::store
