// The statements of the sales tables (sales_cache, sales_catalog, sales_queue), run on the
// database worker's connection. Every queue transition is one statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/platform_db_connection.h"

namespace qv::store {

// ---- sales_cache: one JSON map per key
void salesCachePutOn(db::DbConnection& db, const std::string& key, const std::string& json, std::int64_t now);
std::optional<std::string> salesCacheGetOn(db::DbConnection& db, const std::string& key);

// ---- sales_catalog
struct SalesCatalogRow {
  std::string productId;
  std::string json;
  std::string norm;
  double stock = 0;
};
// Deletes the store's rows and inserts these in order (rowid order is catalogue order). The
// caller runs it in one transaction, so a failure leaves the previous catalogue.
void salesReplaceCatalogOn(db::DbConnection& db, const std::string& storeId, const std::vector<SalesCatalogRow>& rows,
                           std::int64_t now);
// The json of the store's rows whose search text holds every folded word (in any place), products
// in stock first, each group in catalogue order.
std::vector<std::string> salesQueryCatalogOn(db::DbConnection& db, const std::string& storeId,
                                             const std::vector<std::string>& foldedWords, std::int64_t limit);
// word as a LIKE pattern matching texts that hold it, with "%", "_" and "\" taken literally
// (the statement says ESCAPE '\').
std::string likeContaining(const std::string& word);

// ---- sales_queue
struct SalesQueueRow {
  std::string clientId;
  std::string payload;
  std::string state;
  std::int64_t attempts = 0;
  std::int64_t createdAt = 0;
  std::optional<std::string> error;
  std::int64_t nextAt = 0;
};
// Ignored when the client id is there already.
void salesEnqueueOn(db::DbConnection& db, const std::string& clientId, const std::string& payload, std::int64_t now);
// Every row (or those not 'synced'), newest first or oldest first.
std::vector<SalesQueueRow> salesListQueueOn(db::DbConnection& db, bool all, bool oldestFirst);
// The row of the client id; none when there is none.
std::optional<SalesQueueRow> salesQueuedRowOn(db::DbConnection& db, const std::string& clientId);
// The row of the client id as it was, made 'syncing' unless it is synced; none when there is none.
std::optional<SalesQueueRow> salesStartSendingOn(db::DbConnection& db, const std::string& clientId);
// 'syncing', but never a row already synced.
void salesMarkSyncingOn(db::DbConnection& db, const std::string& clientId);
void salesMarkSyncedOn(db::DbConnection& db, const std::string& clientId, const std::string& serverId,
                       const std::string& serverUid, std::int64_t now);
// 'failed' due now when final; else 'pending' after the back-off of attempts.
void salesMarkFailureOn(db::DbConnection& db, const std::string& clientId, std::int64_t attempts,
                        const std::string& error, bool final, std::int64_t now);
// 'pending' again in 30 s with error, attempts unchanged.
void salesDeferOfflineOn(db::DbConnection& db, const std::string& clientId, const std::string& error, std::int64_t now);
// Deletes the row unless it is 'syncing' (being sent); true when it was deleted or missing.
bool salesDeleteQueuedOn(db::DbConnection& db, const std::string& clientId, bool evenWhileSending);
void salesRequeueNowOn(db::DbConnection& db, const std::string& clientId);
void salesMakePendingDueOn(db::DbConnection& db);
void salesPurgeSyncedOn(db::DbConnection& db, std::int64_t now);

// min(3000 × 2^min(attempts, 7), 300000) ms.
std::int64_t salesRetryDelayMs(std::int64_t attempts);
inline constexpr std::int64_t kSalesOfflineDelayMs = 30000;
inline constexpr std::int64_t kSalesSyncedKeepMs = 604800LL * 1000;

}  // namespace qv::store
