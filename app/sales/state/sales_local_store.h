// The sales module's own tables in the account's database: server answers kept for offline use
// (sales_cache), each store's point-of-sale catalogue (sales_catalog) and the orders made here
// until the server has them (sales_queue). The tables come with the schema, so nothing here
// creates them. Interface thread; the statements run on the database worker and every operation
// answers on the interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_decimal.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "platform/db/platform_db_value.h"
#include "platform/json/platform_json.h"

namespace qv::store {
class ChatDatabase;
}
namespace qv::db {
class DbConnection;
}

namespace qv::sales {

// One sales_queue row as the program sees it.
struct OfflineOrderEntry {
  std::string clientId;
  Json payload = Json::object();
  std::string state;  // "pending", "syncing", "synced" or "failed"
  std::int64_t attempts = 0;
  std::int64_t createdAt = 0;
  std::optional<std::string> error;
  std::int64_t nextAt = 0;

  Decimal total() const;             // payload "_total"
  std::string customerName() const;  // payload "customer_name", trimmed
  int itemCount() const;             // the maps of the line list held as JSON text in "items"
  bool operator==(const OfflineOrderEntry&) const = default;
};

// Failures carry the database's error text; "" is success.
using StoreDone = std::function<void(std::string error)>;
template <class T>
using StoreAnswer = std::function<void(db::DbOutcome<T>)>;

// The search text of a product: folded name, SKU and each variant's name, SKU and label.
std::string catalogSearchText(const Json& product);

// The text a row waits under while the server is out of reach, translated once.
const std::string& offlineNoNetworkText();

class SalesLocalStore {
 public:
  // database belongs to the open session and outlives this store's pending work.
  explicit SalesLocalStore(store::ChatDatabase& database) : database_(&database) {}

  // Fires after each statement that changes queue rows a screen shows.
  ValueNotifier<std::uint64_t>& changes() const { return *changes_; }

  // ---- sales_cache
  // done (optional) hears whether it was written.
  void put(const std::string& key, const Json& map, std::function<void(bool written)> done = {}) const;
  // The stored map of key; none when missing, unreadable or on a failed read.
  void get(const std::string& key, std::function<void(std::optional<Json>)> done) const;
  void catalogMeta(const std::string& storeId, std::function<void(std::optional<Json>)> done) const {
    get("catalog_at_" + storeId, std::move(done));
  }
  void stockLevelsOf(const std::string& storeId, std::function<void(std::optional<Json>)> done) const {
    get("stock_" + storeId, std::move(done));
  }
  void putStockLevels(const std::string& storeId, const Json& answer, std::function<void(bool)> done = {}) const {
    put("stock_" + storeId, answer, std::move(done));
  }
  // Under a key of its own (see stockListCacheKey). The answer is written out on the database
  // worker, as a list of thousands of rows takes a while to turn into text.
  void stockListOf(const std::string& storeId, std::function<void(std::optional<Json>)> done) const;
  void putStockList(const std::string& storeId, std::shared_ptr<const Json> answer,
                    std::function<void(bool)> done = {}) const;

  // ---- sales_catalog
  // The store's catalogue becomes products in one transaction (a failure keeps the previous one),
  // then "catalog_at_" + store id = {"at", "count"}.
  void replaceCatalog(const std::string& storeId, std::vector<Json> products, StoreDone done) const;
  // Products whose search text holds every word of query, in stock first, then catalogue order.
  void queryCatalog(const std::string& storeId, const std::string& query, std::int64_t limit,
                    StoreAnswer<std::vector<Json>> done) const;

  // ---- sales_queue
  void enqueue(const std::string& clientId, const Json& payload, StoreDone done) const;
  void listQueue(bool all, bool oldestFirst, StoreAnswer<std::vector<OfflineOrderEntry>> done) const;
  // A send of one order starts: its row as it was, now 'syncing' unless it was synced (no
  // signal); none when it is not there. One statement pair, so a drain of many orders costs one
  // trip to the database per order before its send.
  void startSending(const std::string& clientId, StoreAnswer<std::optional<OfflineOrderEntry>> done) const {
    readEntry(clientId, true, std::move(done));
  }
  // The row of one order, read only; none when it is not there.
  void queuedEntry(const std::string& clientId, StoreAnswer<std::optional<OfflineOrderEntry>> done) const {
    readEntry(clientId, false, std::move(done));
  }
  void markSyncing(const std::string& clientId, StoreDone done) const;
  void markSynced(const std::string& clientId, const std::string& serverId, const std::string& serverUid,
                  StoreDone done) const;
  void markFailure(const std::string& clientId, std::int64_t attempts, const std::string& error, bool final,
                   StoreDone done) const;
  void deferOffline(const std::string& clientId, StoreDone done) const;
  // Refused (answers false) while the row is being sent.
  void deleteQueued(const std::string& clientId, std::function<void(db::DbOutcome<bool> deleted)> done) const;
  void requeueNow(const std::string& clientId, StoreDone done) const;
  void makePendingDue(StoreDone done) const;
  void purgeSynced(StoreDone done) const;
  // Quantities per product id held by unsynced orders of the store.
  void pendingQuantities(const std::string& storeId, StoreAnswer<std::map<std::string, Decimal>> done) const;

 private:
  void readEntry(const std::string& clientId, bool claim, StoreAnswer<std::optional<OfflineOrderEntry>> done) const;
  // Runs one queue statement, then signals the change when asked to.
  void queueStatement(std::function<void(db::DbConnection&)> work, bool signal, StoreDone done) const;

  store::ChatDatabase* database_;
  // Shared with answers still on their way, which may land after this store is gone.
  std::shared_ptr<ValueNotifier<std::uint64_t>> changes_ = std::make_shared<ValueNotifier<std::uint64_t>>(0);
};

// The sales store of the open account.
extern const Holder<std::shared_ptr<const SalesLocalStore>> salesLocalStoreProvider;

}  // namespace qv::sales
