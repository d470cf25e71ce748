/*
 * Builds SQL from column maps, wraps work in savepoints, and gives out the data-access objects and
 * transactions of one connection. The row helpers add columns, marks and arguments in the same
 * loop, so the three stay in step, and they bind each value as a parameter. They run directly on a
 * DbConnection, while ChatDatabase::transaction goes through the DbClient and reports errors as
 * text to a callback.
 */
#include "app/store/store_database.h"

namespace qv::store {
namespace sql {

std::int64_t insertRow(db::DbConnection& db, std::string_view table, const ColumnMap& map) {
  std::string columns, marks;
  db::DbArgs args;
  for (const auto& [column, value] : map) {
    columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
    marks += marks.empty() ? "?" : ", ?";
    args.push_back(value);
  }
  // SQLite accepts no empty column and value lists, so an empty map needs DEFAULT VALUES.
  std::string text = map.empty() ? "INSERT INTO \"" + std::string(table) + "\" DEFAULT VALUES"
                                 : "INSERT INTO \"" + std::string(table) + "\" (" + columns + ") VALUES (" + marks + ")";
  return db.run(text, args).lastInsertRowid;
}

Count updateRow(db::DbConnection& db, std::string_view table, const ColumnMap& map, const std::string& where,
                const db::DbArgs& whereArgs) {
  if (map.empty()) return 0;
  std::string sets;
  db::DbArgs args;
  for (const auto& [column, value] : map) {
    sets += (sets.empty() ? "\"" : ", \"") + column + "\" = ?";
    args.push_back(value);
  }
  // The SET marks come first in the text, so the WHERE values must follow: setting a to 1 where id
  // = 7 binds 1, then 7.
  args.insert(args.end(), whereArgs.begin(), whereArgs.end());
  return db.run("UPDATE \"" + std::string(table) + "\" SET " + sets + " WHERE " + where, args).changes;
}

// Needs at least one column in both map and key, and SQLite demands a unique index or primary key
// over the key columns.
void upsertRow(db::DbConnection& db, std::string_view table, const ColumnMap& map,
               const std::vector<std::string_view>& key) {
  std::string columns, marks, sets, conflict;
  db::DbArgs args;
  for (const auto& [column, value] : map) {
    columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
    marks += marks.empty() ? "?" : ", ?";
    args.push_back(value);
    bool isKey = std::find(key.begin(), key.end(), column) != key.end();
    // Key columns already match the stored row. If the map has no others, sets stays empty and a
    // conflict changes nothing.
    if (!isKey) sets += (sets.empty() ? "\"" : ", \"") + column + "\" = excluded.\"" + column + "\"";
  }
  for (std::string_view column : key) conflict += (conflict.empty() ? "\"" : ", \"") + std::string(column) + "\"";
  db.run("INSERT INTO \"" + std::string(table) + "\" (" + columns + ") VALUES (" + marks + ") ON CONFLICT (" +
             conflict + ") DO " + (sets.empty() ? "NOTHING" : "UPDATE SET " + sets),
         args);
}

// Calls can nest under the one name, since SQLite resolves it to the innermost open savepoint.
void withSavepoint(db::DbConnection& db, const std::function<void()>& work) {
  db.run("SAVEPOINT qv_step");
  try {
    work();
  } catch (...) {
    try {
      db.run("ROLLBACK TO qv_step");
      // ROLLBACK TO undoes the work but keeps the savepoint open, so it must be released as well.
      db.run("RELEASE qv_step");
    } catch (const db::DbError&) {
      // SQLite already ended the transaction (a full disk, say): the work's own error tells why.
    }
    throw;
  }
  db.run("RELEASE qv_step");
}

}  // namespace sql

ChatDatabase::ChatDatabase(std::unique_ptr<db::DbClient> client) : client_(std::move(client)) {}
ChatDatabase::~ChatDatabase() = default;

std::vector<std::string> ChatDatabase::tableList() {
  std::vector<std::string> names;
  for (const auto& table : chatTables()) names.emplace_back(table.name);
  return names;
}

std::vector<std::string> ChatDatabase::entityList() {
  std::vector<std::string> names = tableList();
  for (const auto& index : chatIndexes()) names.emplace_back(index.name);
  return names;
}

// Builds the object on first use and returns the same one afterwards.
#define QV_DAO_ACCESSOR(Type, member, name)              \
  Type& ChatDatabase::name() {                           \
    if (!member) member = std::make_unique<Type>(*client_); \
    return *member;                                      \
  }
QV_DAO_ACCESSOR(ConversationsDao, conversations_, conversationsDao)
QV_DAO_ACCESSOR(MessagesDao, messages_, messagesDao)
QV_DAO_ACCESSOR(AttachmentsDao, attachments_, attachmentsDao)
QV_DAO_ACCESSOR(OutboxDao, outbox_, outboxDao)
QV_DAO_ACCESSOR(SettingsDao, settings_, settingsDao)
QV_DAO_ACCESSOR(IntentsDao, intents_, intentsDao)
QV_DAO_ACCESSOR(ApiCacheDao, apiCache_, apiCacheDao)

void ChatDatabase::transaction(std::function<void(std::function<void(std::string)>)> body,
                               std::function<void(std::string)> done) {
  // The callbacks keep this plain pointer, so the client must outlive the transaction.
  db::DbClient* client = client_.get();
  client->begin([client, body, done](std::string error) {
    if (!error.empty()) {
      if (done) done(error);
      return;
    }
    // Shared by all copies of the finish function, so only the first call ends the transaction;
    // until then it stays open.
    auto finished = std::make_shared<bool>(false);
    body([client, done, finished](std::string failure) {
      if (*finished) return;
      *finished = true;
      if (failure.empty()) {
        client->commit([done](std::string commitError) { if (done) done(commitError); });
      } else {
        // The caller learns why the body failed; the rollback's own error is dropped.
        client->rollback([done, failure](std::string) { if (done) done(failure); });
      }
    });
  });
}

}  // namespace qv::store
