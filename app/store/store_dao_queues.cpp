// OutboxDao, IntentsDao, SettingsDao and ApiCacheDao.
#include <algorithm>

#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"
#include "app/store/store_schema.h"

namespace qv::store {
namespace {

// Queues outgoing messages and user intents, and keeps settings, sync cursors and cached API
// replies, each in its own table. One-shot calls pass a lambda to client_.run; watched ones pass
// it to client_.watch with the names of the tables to observe. IntentsDao and SettingsDao put the
// SQL that callers may need inside their own unit of work into static functions ending in On, and
// the asynchronous members wrap those. An intent is identified by kind, target and created_at
// together: enqueueOn assigns the time, and markFailed and removeIfUnchangedOn match on it.
Count firstCount(const db::DbRows& rows) { return rows.empty() ? 0 : rows[0].integer("n").value_or(0); }

// Keeps the order of the query's rows. Neither query that feeds it has an ORDER BY, so a caller
// that needs queue order must sort by createdAt.
std::vector<IntentRow> intentRows(const db::DbRows& rows) {
  std::vector<IntentRow> out;
  for (const auto& row : rows) out.push_back(IntentRow::readRow(row));
  return out;
}

}  // namespace

void OutboxDao::insert(OutboxCompanion row, Done<std::int64_t> done) {
  client_.run<std::int64_t>([row = std::move(row)](db::DbConnection& db) {
    ColumnMap map = row.toColumnMap();
    // Checked before any SQL runs, so a companion that lacks a required column never reaches the
    // insert.
    validateInsert("outbox", map, [&row] { return row.toString(); });
    return sql::insertRow(db, "outbox", map);
  }, std::move(done));
}

void OutboxDao::retryNetworkFailuresNow(Done<Count> done) {
  client_.run<Count>([](db::DbConnection& db) {
    // Only pending rows lose their wait; a failed row with the same error stays as it is.
    // last_error is kept, so a second call matches and counts the same rows again. A row without
    // an error never matches, because LIKE on NULL is not true.
    return db.run("UPDATE outbox SET next_retry_at = NULL WHERE state = ? AND last_error LIKE 'net:%'",
                  {std::int64_t{static_cast<int>(OutboxState::pending)}}).changes;
  }, std::move(done));
}

db::DbWatch OutboxDao::countByState(OutboxState state, Done<Count> onCount) {
  return client_.watch<Count>([state](db::DbConnection& db) {
    return firstCount(db.query("SELECT COUNT(*) AS n FROM outbox WHERE state = ?", {std::int64_t{static_cast<int>(state)}}));
  }, std::move(onCount), {"outbox"});
}

db::DbWatch OutboxDao::watchCounts(Done<OutboxCounts> onCounts) {
  return client_.watch<OutboxCounts>([](db::DbConnection& db) {
    OutboxCounts counts;
    // GROUP BY gives no row for a state that has no messages, so the totals rely on starting at 0,
    // and an empty table yields 0 and 0.
    for (const auto& row : db.query("SELECT state, COUNT(*) AS n FROM outbox GROUP BY state")) {
      const Count n = row.integer("n").value_or(0);
      // Any state other than failed counts as queued, a newly added one included. With 3 pending
      // rows, 2 in another state and 1 failed, the result is queued 5, failed 1.
      if (row.integer("state") == static_cast<int>(OutboxState::failed)) {
        counts.failed += n;
      } else {
        counts.queued += n;
      }
    }
    return counts;
  }, std::move(onCounts), {"outbox"});
}

db::DbWatch OutboxDao::watchLastError(std::string clientId, Done<OptText> onError) {
  return client_.watch<OptText>([clientId](db::DbConnection& db) -> OptText {
    db::DbRows rows = db.query("SELECT last_error FROM outbox WHERE client_id = ?", {clientId});
    if (rows.empty()) return std::nullopt;
    return rows.front().text("last_error");
  }, std::move(onError), {"outbox"});
}

// Narrower than the queued figure of watchCounts, which also includes rows that are neither
// pending nor failed.
db::DbWatch OutboxDao::watchPendingCount(Done<Count> onCount) { return countByState(OutboxState::pending, std::move(onCount)); }

// Built once at first use and valid for the rest of the run. This list also decides what
// pendingConversationIntentsOn reads: a kind left out can still be enqueued but is not returned
// there.
const std::vector<std::string>& IntentsDao::conversationKinds() {
  static const std::vector<std::string> kinds = {"mark_read", "pin", "mute", "tags", "mark_unread", "hide", "clear"};
  return kinds;
}

std::int64_t IntentsDao::enqueueOn(db::DbConnection& db, const std::string& kind, const std::string& target,
                                   const Json& payload) {
  // Runs on the one connection, so reading the newest time and writing after it is one step.
  db::DbRows newest = db.query("SELECT MAX(created_at) AS m FROM pending_intents");
  std::int64_t createdAt = storeNowMillis();
  // MAX over an empty table still returns one row, holding NULL, so the integer test is what
  // detects it. With a newest time of 1000, a clock at 990 or 1000 gives 1001, while a clock at
  // 1005 stays 1005.
  if (!newest.empty() && newest[0].integer("m")) createdAt = std::max(createdAt, *newest[0].integer("m") + 1);
  // Needs a unique key over kind and target. A replaced intent starts over: the old attempts, wait
  // and error are cleared so they don't hold back the new payload, and the new created_at moves it
  // behind everything already queued.
  db.run("INSERT INTO pending_intents (kind, target, payload, attempts, next_retry_at, last_error, created_at) "
         "VALUES (?, ?, ?, 0, NULL, NULL, ?) ON CONFLICT (kind, target) DO UPDATE SET payload = excluded.payload, "
         "attempts = 0, next_retry_at = NULL, last_error = NULL, created_at = excluded.created_at",
         {kind, target, payload.dump(), createdAt});
  return createdAt;
}

void IntentsDao::enqueue(std::string kind, std::string target, Json payload, Done<std::int64_t> done) {
  client_.run<std::int64_t>([kind, target, payload](db::DbConnection& db) { return enqueueOn(db, kind, target, payload); },
                            std::move(done));
}

std::vector<IntentRow> IntentsDao::pendingConversationIntentsOn(db::DbConnection& db, const std::vector<std::string>& ids) {
  // No conversations means no intents, and the IN list below is never built empty.
  if (ids.empty()) return {};
  std::string kinds, targets;
  db::DbArgs args;
  // The kinds must be bound before the ids, since their placeholders come first in the SQL. Two
  // ids give seven and two question marks and nine arguments. Only placeholders are joined into
  // the text.
  for (const auto& kind : conversationKinds()) {
    kinds += kinds.empty() ? "?" : ",?";
    args.push_back(kind);
  }
  for (const auto& id : ids) {
    targets += targets.empty() ? "?" : ",?";
    args.push_back(id);
  }
  return intentRows(db.query("SELECT * FROM pending_intents WHERE kind IN (" + kinds + ") AND target IN (" + targets + ")", args));
}

std::vector<IntentRow> IntentsDao::pendingReactionIntentsOn(db::DbConnection& db) {
  return intentRows(db.query("SELECT * FROM pending_intents WHERE kind = ?", {std::string("reaction")}));
}

void IntentsDao::pendingConversationIntents(std::vector<std::string> ids, Done<std::vector<IntentRow>> done) {
  client_.run<std::vector<IntentRow>>([ids](db::DbConnection& db) { return pendingConversationIntentsOn(db, ids); },
                                      std::move(done));
}

void IntentsDao::pendingReactionIntents(Done<std::vector<IntentRow>> done) {
  client_.run<std::vector<IntentRow>>([](db::DbConnection& db) { return pendingReactionIntentsOn(db); }, std::move(done));
}

// Both touch only the very intent that was sent: a newer enqueue for the same kind and target has
// another created_at and keeps its own attempts, or the failure of the older call would delay or
// delete what the user did last.
void IntentsDao::markFailed(IntentRow intent, std::int64_t attempts, OptInt nextRetryAt, OptText lastError, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    // attempts is stored as given, not incremented, so the caller works out the new value. If the
    // intent was sent with time 1000 and enqueued again as 1001, nothing matches and the result is
    // 0.
    return db.run("UPDATE pending_intents SET attempts = ?, next_retry_at = ?, last_error = ? "
                  "WHERE kind = ? AND target = ? AND created_at = ?",
                  {attempts, db::nullableInt(nextRetryAt), db::nullableText(lastError), intent.kind, intent.target,
                   intent.createdAt}).changes;
  }, std::move(done));
}

// Same as removeIfUnchanged: an intent replaced since it was read survives. removeByKindTarget
// drops it regardless.
void IntentsDao::remove(IntentRow intent, Done<Count> done) { removeIfUnchanged(std::move(intent), std::move(done)); }

Count IntentsDao::removeIfUnchangedOn(db::DbConnection& db, const IntentRow& intent) {
  return db.run("DELETE FROM pending_intents WHERE kind = ? AND target = ? AND created_at = ?",
                {intent.kind, intent.target, intent.createdAt}).changes;
}

void IntentsDao::removeIfUnchanged(IntentRow intent, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return removeIfUnchangedOn(db, intent); }, std::move(done));
}

// created_at is not compared, so this deletes whatever is queued for the pair, even an intent
// newer than the caller knows of.
Count IntentsDao::removeByKindTargetOn(db::DbConnection& db, const std::string& kind, const std::string& target) {
  return db.run("DELETE FROM pending_intents WHERE kind = ? AND target = ?", {kind, target}).changes;
}

void IntentsDao::removeByKindTarget(std::string kind, std::string target, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return removeByKindTargetOn(db, kind, target); }, std::move(done));
}

void IntentsDao::retryNetworkFailuresNow(Done<Count> done) {
  client_.run<Count>([](db::DbConnection& db) {
    // attempts keeps its value; only the wait is lifted. Intents have no state column in this
    // condition, so every one with a network error is affected.
    return db.run("UPDATE pending_intents SET next_retry_at = NULL WHERE last_error LIKE 'net:%'").changes;
  }, std::move(done));
}

db::DbWatch IntentsDao::watchCount(Done<Count> onCount) {
  return client_.watch<Count>([](db::DbConnection& db) {
    return firstCount(db.query("SELECT COUNT(*) AS n FROM pending_intents"));
  }, std::move(onCount), {"pending_intents"});
}

void SettingsDao::read(std::string key, Done<OptText> done) {
  client_.run<OptText>([key](db::DbConnection& db) -> OptText {
    db::DbRows rows = db.query("SELECT setting_value FROM settings WHERE setting_key = ?", {key});
    if (rows.empty()) return std::nullopt;
    return rows[0].text("setting_value");
  }, std::move(done));
}

void SettingsDao::write(std::string key, std::string value, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    // One row changes whether the key was new or replaced, so the count does not tell the two
    // apart.
    return db.run("INSERT INTO settings (setting_key, setting_value) VALUES (?, ?) ON CONFLICT (setting_key) "
                  "DO UPDATE SET setting_value = excluded.setting_value", {key, value}).changes;
  }, std::move(done));
}

// The watch covers the whole settings table, so a write to another key also delivers this value
// again, possibly unchanged.
db::DbWatch SettingsDao::watchValue(std::string key, Done<OptText> onValue) {
  return client_.watch<OptText>([key](db::DbConnection& db) -> OptText {
    db::DbRows rows = db.query("SELECT setting_value FROM settings WHERE setting_key = ?", {key});
    if (rows.empty()) return std::nullopt;
    return rows[0].text("setting_value");
  }, std::move(onValue), {"settings"});
}

// A null cursor is stored as a row with NULL, which readCursorOn returns as a row; only a scope
// that was never set or was deleted reads as none. updated_at moves even when the cursor is the
// same.
Count SettingsDao::setCursorOn(db::DbConnection& db, const std::string& scope, const OptText& cursor) {
  return db.run("INSERT INTO sync_state (scope, cursor, updated_at) VALUES (?, ?, ?) ON CONFLICT (scope) "
                "DO UPDATE SET cursor = excluded.cursor, updated_at = excluded.updated_at",
                {scope, db::nullableText(cursor), storeNowMillis()}).changes;
}

std::optional<SyncCursorRow> SettingsDao::readCursorOn(db::DbConnection& db, const std::string& scope) {
  db::DbRows rows = db.query("SELECT * FROM sync_state WHERE scope = ?", {scope});
  if (rows.empty()) return std::nullopt;
  return SyncCursorRow::readRow(rows[0]);
}

void SettingsDao::setCursor(std::string scope, OptText cursor, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setCursorOn(db, scope, cursor); }, std::move(done));
}

void SettingsDao::readCursor(std::string scope, Done<std::optional<SyncCursorRow>> done) {
  client_.run<std::optional<SyncCursorRow>>([scope](db::DbConnection& db) { return readCursorOn(db, scope); },
                                            std::move(done));
}

void SettingsDao::resetChatBootstrap(Done<Count> done) {
  client_.run<Count>([](db::DbConnection& db) {
    // Cursors of other scopes stay. The result is 0 when the marker was not there.
    return db.run("DELETE FROM sync_state WHERE scope = ?", {std::string("bootstrap")}).changes;
  }, std::move(done));
}

void ApiCacheDao::get(std::string key, Done<std::optional<ApiCacheRow>> done) {
  client_.run<std::optional<ApiCacheRow>>([key](db::DbConnection& db) -> std::optional<ApiCacheRow> {
    db::DbRows rows = db.query("SELECT * FROM api_cache WHERE cache_key = ?", {key});
    if (rows.empty()) return std::nullopt;
    ApiCacheRow row = ApiCacheRow::readRow(rows[0]);
    // prune goes by used_at, so an entry that keeps being read outlives the age limit without
    // being stored again. updated_at is left alone and still tells when the body was put.
    db.run("UPDATE api_cache SET used_at = ? WHERE cache_key = ?", {storeNowMillis(), key});
    return row;
  }, std::move(done));
}

void ApiCacheDao::put(std::string key, std::string body, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    // One clock reading for both columns, so a fresh entry has equal times.
    std::int64_t now = storeNowMillis();
    return db.run("INSERT OR REPLACE INTO api_cache (cache_key, body, updated_at, used_at) VALUES (?, ?, ?, ?)",
                  {key, body, now, now}).changes;
  }, std::move(done));
}

void ApiCacheDao::remove(std::string key, Done<Count> done) {
  client_.run<Count>([key](db::DbConnection& db) {
    return db.run("DELETE FROM api_cache WHERE cache_key = ?", {key}).changes;
  }, std::move(done));
}

void ApiCacheDao::prune(Done<Count> done) {
  client_.run<Count>([](db::DbConnection& db) {
    // Age goes first, then the cap on what is left, so no row is counted twice. Of 2600 rows with
    // 300 too old, the first delete leaves 2300, the second removes the 300 least recently used,
    // and the result is 600. A row exactly at the age limit stays.
    Count removed = db.run("DELETE FROM api_cache WHERE used_at < ?", {storeNowMillis() - kMaxAgeMs}).changes;
    removed += db.run("DELETE FROM api_cache WHERE cache_key NOT IN (SELECT cache_key FROM api_cache ORDER BY used_at DESC LIMIT ?)",
                      {kMaxRows}).changes;
    return removed;
  }, std::move(done), {"api_cache"});
}

void ApiCacheDao::pruneOnce() {
  if (prunedThisRun_) return;
  // Set before the prune starts, so a second call does nothing even while the first is still
  // running or after it failed. The flag belongs to this object, so another ApiCacheDao would
  // prune once more.
  prunedThisRun_ = true;
  prune({});
}

}  // namespace qv::store
