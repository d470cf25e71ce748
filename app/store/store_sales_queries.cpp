#include "app/store/store_sales_queries.h"

#include <algorithm>

namespace qv::store {

void salesCachePutOn(db::DbConnection& db, const std::string& key, const std::string& json, std::int64_t now) {
  db.run("INSERT OR REPLACE INTO sales_cache (k, json, updated_at) VALUES (?, ?, ?)", {key, json, now});
}

std::optional<std::string> salesCacheGetOn(db::DbConnection& db, const std::string& key) {
  db::DbRows rows = db.query("SELECT json FROM sales_cache WHERE k = ?", {key});
  if (rows.empty()) return std::nullopt;
  return rows[0].text("json");
}

void salesReplaceCatalogOn(db::DbConnection& db, const std::string& storeId, const std::vector<SalesCatalogRow>& rows,
                           std::int64_t now) {
  db.run("DELETE FROM sales_catalog WHERE store_id = ?", {storeId});
  for (const SalesCatalogRow& row : rows) {
    db.run("INSERT OR REPLACE INTO sales_catalog (store_id, product_id, json, norm, stock, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?)",
           {storeId, row.productId, row.json, row.norm, row.stock, now});
  }
}

std::string likeContaining(const std::string& word) {
  std::string pattern = "%";
  for (char c : word) {
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "%";
}

std::vector<std::string> salesQueryCatalogOn(db::DbConnection& db, const std::string& storeId,
                                             const std::vector<std::string>& foldedWords, std::int64_t limit) {
  std::string sql = "SELECT json FROM sales_catalog WHERE store_id = ?";
  db::DbArgs args{storeId};
  for (const std::string& word : foldedWords) {
    if (word.empty()) continue;
    sql += " AND norm LIKE ? ESCAPE '\\'";
    args.emplace_back(likeContaining(word));
  }
  sql += " ORDER BY stock > 0 DESC, rowid LIMIT " + std::to_string(std::max<std::int64_t>(limit, 0)) + " OFFSET 0";
  std::vector<std::string> out;
  for (const db::DbRow& row : db.query(sql, args)) out.push_back(row.text("json").value_or(""));
  return out;
}

void salesEnqueueOn(db::DbConnection& db, const std::string& clientId, const std::string& payload, std::int64_t now) {
  db.run("INSERT OR IGNORE INTO sales_queue (client_id, payload, state, created_at) VALUES (?, ?, 'pending', ?)",
         {clientId, payload, now});
}

namespace {

SalesQueueRow queueRowOf(const db::DbRow& row) {
  SalesQueueRow entry;
  entry.clientId = row.text("client_id").value_or("");
  entry.payload = row.text("payload").value_or("");
  entry.state = row.text("state").value_or("pending");
  entry.attempts = row.integer("attempts").value_or(0);
  entry.createdAt = row.integer("created_at").value_or(0);
  entry.error = row.text("error");
  entry.nextAt = row.integer("next_at").value_or(0);
  return entry;
}

}  // namespace

std::vector<SalesQueueRow> salesListQueueOn(db::DbConnection& db, bool all, bool oldestFirst) {
  std::string sql = "SELECT * FROM sales_queue";
  if (!all) sql += " WHERE state != 'synced'";
  // rowid breaks ties of one millisecond in insert order.
  sql += oldestFirst ? " ORDER BY created_at, rowid" : " ORDER BY created_at DESC, rowid DESC";
  std::vector<SalesQueueRow> out;
  for (const db::DbRow& row : db.query(sql)) out.push_back(queueRowOf(row));
  return out;
}

std::optional<SalesQueueRow> salesQueuedRowOn(db::DbConnection& db, const std::string& clientId) {
  db::DbRows rows = db.query("SELECT * FROM sales_queue WHERE client_id = ?", {clientId});
  if (rows.empty()) return std::nullopt;
  return queueRowOf(rows[0]);
}

std::optional<SalesQueueRow> salesStartSendingOn(db::DbConnection& db, const std::string& clientId) {
  std::optional<SalesQueueRow> row = salesQueuedRowOn(db, clientId);
  if (row && row->state != "synced") salesMarkSyncingOn(db, clientId);
  return row;
}

void salesMarkSyncingOn(db::DbConnection& db, const std::string& clientId) {
  db.run("UPDATE sales_queue SET state = 'syncing' WHERE client_id = ? AND state != 'synced'", {clientId});
}

void salesMarkSyncedOn(db::DbConnection& db, const std::string& clientId, const std::string& serverId,
                       const std::string& serverUid, std::int64_t now) {
  db.run("UPDATE sales_queue SET state = 'synced', server_id = ?, server_uid = ?, error = NULL, synced_at = ? "
         "WHERE client_id = ?",
         {serverId, serverUid, now, clientId});
}

std::int64_t salesRetryDelayMs(std::int64_t attempts) {
  const std::int64_t power = std::clamp<std::int64_t>(attempts, 0, 7);
  return std::min<std::int64_t>(3000LL << power, 300000);
}

void salesMarkFailureOn(db::DbConnection& db, const std::string& clientId, std::int64_t attempts,
                        const std::string& error, bool final, std::int64_t now) {
  db.run("UPDATE sales_queue SET state = ?, attempts = ?, error = ?, next_at = ? WHERE client_id = ?",
         {std::string(final ? "failed" : "pending"), attempts, error, final ? now : now + salesRetryDelayMs(attempts),
          clientId});
}

void salesDeferOfflineOn(db::DbConnection& db, const std::string& clientId, const std::string& error, std::int64_t now) {
  db.run("UPDATE sales_queue SET state = 'pending', error = ?, next_at = ? WHERE client_id = ?",
         {error, now + kSalesOfflineDelayMs, clientId});
}

bool salesDeleteQueuedOn(db::DbConnection& db, const std::string& clientId, bool evenWhileSending) {
  if (evenWhileSending) {
    db.run("DELETE FROM sales_queue WHERE client_id = ?", {clientId});
    return true;
  }
  db.run("DELETE FROM sales_queue WHERE client_id = ? AND state != 'syncing'", {clientId});
  return db.query("SELECT 1 FROM sales_queue WHERE client_id = ?", {clientId}).empty();
}

void salesRequeueNowOn(db::DbConnection& db, const std::string& clientId) {
  db.run("UPDATE sales_queue SET state = 'pending', next_at = 0 WHERE client_id = ?", {clientId});
}

void salesMakePendingDueOn(db::DbConnection& db) { db.run("UPDATE sales_queue SET next_at = 0 WHERE state = 'pending'"); }

void salesPurgeSyncedOn(db::DbConnection& db, std::int64_t now) {
  db.run("DELETE FROM sales_queue WHERE state = 'synced' AND synced_at < ?", {now - kSalesSyncedKeepMs});
}

}  // namespace qv::store
