/*
 * Hands the sales module's reads and writes to the database worker as statements, with JSON kept
 * as text in the rows. One closure does the work on the worker and a second takes the outcome back
 * to the caller. Neither refers to the store object, which may therefore be gone before the answer
 * arrives. Most queue writes go through queueStatement, which raises the shared change counter
 * only after a statement that succeeded. Stored text that does not decode is answered as none or
 * as an empty map, not as an error.
 */
#include "app/sales/state/sales_local_store.h"

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_translate.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/store/store_sales_queries.h"
#include "platform/clock/platform_clock.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_stock_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

// The line maps of a payload's "items", which hold a JSON text of the list; none when it does not
// decode.
std::optional<std::vector<Json>> payloadLines(const Json& payload) {
  // A payload without "items" is an order with no lines. Text that fails to decode, or decodes to
  // something other than a list or null, gives nullopt, so callers can tell a damaged list from an
  // empty one.
  const Json& items = member(payload, "items");
  const std::string text = items.is_null() ? "[]" : jsonTextForm(items);
  Json decoded = Json::parse(text, nullptr, false);
  if (decoded.is_discarded() || !(decoded.is_array() || decoded.is_null())) return std::nullopt;
  return core::jsonMapList(decoded);
}

// Called inside the worker's closures, so the payload is decoded off the interface thread. A
// payload that is damaged or not a map becomes an empty map, and the order still appears with its
// clientId and state.
OfflineOrderEntry entryOf(store::SalesQueueRow row) {
  OfflineOrderEntry entry;
  entry.clientId = std::move(row.clientId);
  Json payload = Json::parse(row.payload, nullptr, false);
  entry.payload = payload.is_object() ? std::move(payload) : Json::object();
  entry.state = std::move(row.state);
  entry.attempts = row.attempts;
  entry.createdAt = row.createdAt;
  entry.error = std::move(row.error);
  entry.nextAt = row.nextAt;
  return entry;
}

// Calling an empty std::function throws, so an empty callback is replaced by one that ignores its
// argument.
StoreDone orNothing(StoreDone done) {
  if (done) return done;
  return [](std::string) {};
}

void putOn(store::ChatDatabase& database, const std::string& key, const Json& map, std::function<void(bool)> done);
void signal(ValueNotifier<std::uint64_t>& changes);

}  // namespace

Decimal OfflineOrderEntry::total() const { return Decimal::of(member(payload, "_total")); }

std::string OfflineOrderEntry::customerName() const { return trimmedText(jsonTextForm(member(payload, "customer_name"))); }

int OfflineOrderEntry::itemCount() const {
  auto lines = payloadLines(payload);
  return lines ? static_cast<int>(lines->size()) : 0;
}

// Blanks between the parts keep neighbouring words from running together. A product "Shirt" with
// SKU "S1" and one variant "Red", "S1-R", "Size M" is folded from "Shirt S1 Red S1-R Size M".
// queryCatalog folds its words as well, so a change to the folding here has to match the one
// there.
std::string catalogSearchText(const Json& product) {
  std::string text = jsonTextForm(member(product, "name")) + " " + jsonTextForm(member(product, "sku")) + " ";
  std::string labels;
  const Json& variants = member(product, "variants");
  if (variants.is_array()) {
    for (const Json& variant : variants) {
      if (!variant.is_object()) continue;
      if (!labels.empty()) labels += " ";
      labels += jsonTextForm(member(variant, "name")) + " " + jsonTextForm(member(variant, "sku")) + " " +
                jsonTextForm(member(variant, "attributes_label"));
    }
  }
  return core::foldSearchText(text + labels);
}

const std::string& offlineNoNetworkText() {
  static const std::string text = core::translateText("Chưa có mạng — sẽ tự gửi khi có kết nối");
  return text;
}

namespace {

// The map is turned into text and the time taken before the statement is queued, so the caller may
// change map as soon as this returns. It needs only the database, which lets replaceCatalog call
// it from an answer that outlives the store.
void putOn(store::ChatDatabase& database, const std::string& key, const Json& map, std::function<void(bool)> done) {
  const std::int64_t now = nowMillis();
  database.client().run<bool>(
      [key, json = map.dump(), now](db::DbConnection& db) {
        store::salesCachePutOn(db, key, json, now);
        return true;
      },
      [done = std::move(done)](db::DbOutcome<bool> written) {
        if (done) done(written.ok());
      });
}

// The order queue's listener ignores the number; adding one gives the notifier a value that
// differs from the last.
void signal(ValueNotifier<std::uint64_t>& changes) { changes.set(changes.value() + 1); }

}  // namespace

void SalesLocalStore::put(const std::string& key, const Json& map, std::function<void(bool)> done) const {
  putOn(*database_, key, map, std::move(done));
}

// done is called in every case and must not be empty. Text that decodes to something other than a
// map, such as "[1]", is answered as none, like a missing key.
void SalesLocalStore::get(const std::string& key, std::function<void(std::optional<Json>)> done) const {
  database_->client().run<std::optional<Json>>(
      [key](db::DbConnection& db) -> std::optional<Json> {
        auto text = store::salesCacheGetOn(db, key);
        if (!text) return std::nullopt;
        Json value = Json::parse(*text, nullptr, false);
        if (!value.is_object()) return std::nullopt;
        return value;
      },
      [done = std::move(done)](db::DbOutcome<std::optional<Json>> stored) {
        done(stored.ok() ? stored.value() : std::nullopt);
      });
}

void SalesLocalStore::stockListOf(const std::string& storeId, std::function<void(std::optional<Json>)> done) const {
  get(stockListCacheKey(storeId), std::move(done));
}

// answer must not be null, as the worker dereferences it. The time is that of the call, not of the
// write.
void SalesLocalStore::putStockList(const std::string& storeId, std::shared_ptr<const Json> answer,
                                   std::function<void(bool)> done) const {
  const std::int64_t now = nowMillis();
  // The answer is never changed once published, so the worker may read it while screens do.
  database_->client().run<bool>(
      [key = stockListCacheKey(storeId), answer = std::move(answer), now](db::DbConnection& db) {
        store::salesCachePutOn(db, key, answer->dump(), now);
        return true;
      },
      [done = std::move(done)](db::DbOutcome<bool> written) {
        if (done) done(written.ok());
      });
}

void SalesLocalStore::replaceCatalog(const std::string& storeId, std::vector<Json> products, StoreDone done) const {
  const std::int64_t now = nowMillis();
  // Counted before products is moved into the closure below, which leaves the vector without a
  // size to rely on.
  const auto count = static_cast<std::int64_t>(products.size());
  database_->client().run<bool>(
      [storeId, products = std::move(products), now](db::DbConnection& db) {
        std::vector<store::SalesCatalogRow> rows;
        rows.reserve(products.size());
        for (const Json& product : products) {
          rows.push_back({jsonTextForm(member(product, "id")), product.dump(), catalogSearchText(product),
                          Decimal::of(member(product, "stock")).toDouble()});
        }
        store::salesReplaceCatalogOn(db, storeId, rows, now);
        return true;
      },
      [database = database_, storeId, now, count, done = orNothing(std::move(done))](db::DbOutcome<bool> replaced) {
        if (!replaced.ok()) return done(replaced.error());
        // A second statement, sent only once the products are in. An error reported from here
        // means that the catalogue was replaced but its time and count were not recorded.
        putOn(*database, "catalog_at_" + storeId, {{"at", now}, {"count", count}},
            [done](bool written) { done(written ? "" : "catalog_at_ not written"); });
      },
      {"sales_catalog"}, true);
}

void SalesLocalStore::queryCatalog(const std::string& storeId, const std::string& query, std::int64_t limit,
                                   StoreAnswer<std::vector<Json>> done) const {
  database_->client().run<std::vector<Json>>(
      [storeId, words = core::foldedQueryWords(query), limit](db::DbConnection& db) {
        std::vector<Json> products;
        for (const std::string& json : store::salesQueryCatalogOn(db, storeId, words, limit)) {
          Json product = Json::parse(json, nullptr, false);
          // A row that does not decode keeps its place as an empty map, so callers may meet
          // products without an id.
          products.push_back(product.is_object() ? std::move(product) : Json::object());
        }
        return products;
      },
      std::move(done));
}

// After the work has run, the answer signals first and then calls done, so listeners hear of the
// change before the caller goes on. A failed statement signals nothing and hands its error text to
// done. work runs after the call that queued it has returned, so its closure must hold copies, not
// references.
void SalesLocalStore::queueStatement(std::function<void(db::DbConnection&)> work, bool signals, StoreDone done) const {
  database_->client().run<bool>(
      [work = std::move(work)](db::DbConnection& db) {
        work(db);
        return true;
      },
      [changes = changes_, signals, done = orNothing(std::move(done))](db::DbOutcome<bool> ran) {
        if (ran.ok() && signals) signal(*changes);
        done(ran.ok() ? "" : ran.error());
      },
      {"sales_queue"});
}

void SalesLocalStore::enqueue(const std::string& clientId, const Json& payload, StoreDone done) const {
  const std::int64_t now = nowMillis();
  queueStatement([clientId, json = payload.dump(), now](db::DbConnection& db) { store::salesEnqueueOn(db, clientId, json, now); },
                 true, std::move(done));
}

void SalesLocalStore::listQueue(bool all, bool oldestFirst, StoreAnswer<std::vector<OfflineOrderEntry>> done) const {
  database_->client().run<std::vector<OfflineOrderEntry>>(
      [all, oldestFirst](db::DbConnection& db) {
        std::vector<OfflineOrderEntry> entries;
        for (auto& row : store::salesListQueueOn(db, all, oldestFirst)) entries.push_back(entryOf(std::move(row)));
        return entries;
      },
      std::move(done));
}

void SalesLocalStore::readEntry(const std::string& clientId, bool claim,
                                StoreAnswer<std::optional<OfflineOrderEntry>> done) const {
  database_->client().run<std::optional<OfflineOrderEntry>>(
      [clientId, claim](db::DbConnection& db) -> std::optional<OfflineOrderEntry> {
        // Neither branch raises the change counter, although the claiming one changes the row, so
        // screens see 'syncing' only at their next read.
        auto row = claim ? store::salesStartSendingOn(db, clientId) : store::salesQueuedRowOn(db, clientId);
        if (!row) return std::nullopt;
        return entryOf(std::move(*row));
      },
      std::move(done));
}

void SalesLocalStore::markSyncing(const std::string& clientId, StoreDone done) const {
  queueStatement([clientId](db::DbConnection& db) { store::salesMarkSyncingOn(db, clientId); }, false, std::move(done));
}

void SalesLocalStore::markSynced(const std::string& clientId, const std::string& serverId, const std::string& serverUid,
                                 StoreDone done) const {
  const std::int64_t now = nowMillis();
  // The parameters are references that may be gone when the worker gets here, so the closure
  // copies the strings.
  queueStatement([=](db::DbConnection& db) { store::salesMarkSyncedOn(db, clientId, serverId, serverUid, now); }, true,
                 std::move(done));
}

void SalesLocalStore::markFailure(const std::string& clientId, std::int64_t attempts, const std::string& error,
                                  bool final, StoreDone done) const {
  const std::int64_t now = nowMillis();
  queueStatement([=](db::DbConnection& db) { store::salesMarkFailureOn(db, clientId, attempts, error, final, now); },
                 true, std::move(done));
}

void SalesLocalStore::deferOffline(const std::string& clientId, StoreDone done) const {
  const std::int64_t now = nowMillis();
  queueStatement([clientId, error = offlineNoNetworkText(), now](db::DbConnection& db) {
    store::salesDeferOfflineOn(db, clientId, error, now);
  }, true, std::move(done));
}

void SalesLocalStore::deleteQueued(const std::string& clientId, std::function<void(db::DbOutcome<bool>)> done) const {
  // Runs its own statement because the answer carries a value: false is a success in which nothing
  // was deleted, and it raises no signal. A database error arrives as a failed outcome instead.
  database_->client().run<bool>(
      [clientId](db::DbConnection& db) { return store::salesDeleteQueuedOn(db, clientId, false); },
      [changes = changes_, done = std::move(done)](db::DbOutcome<bool> deleted) {
        if (deleted.ok() && deleted.value()) signal(*changes);
        if (done) done(std::move(deleted));
      },
      {"sales_queue"});
}

void SalesLocalStore::requeueNow(const std::string& clientId, StoreDone done) const {
  queueStatement([clientId](db::DbConnection& db) { store::salesRequeueNowOn(db, clientId); }, true, std::move(done));
}

void SalesLocalStore::makePendingDue(StoreDone done) const {
  queueStatement([](db::DbConnection& db) { store::salesMakePendingDueOn(db); }, false, std::move(done));
}

void SalesLocalStore::purgeSynced(StoreDone done) const {
  const std::int64_t now = nowMillis();
  // Raises no signal; the order queue reads the list itself once this has answered.
  queueStatement([now](db::DbConnection& db) { store::salesPurgeSyncedOn(db, now); }, false, std::move(done));
}

void SalesLocalStore::pendingQuantities(const std::string& storeId,
                                        StoreAnswer<std::map<std::string, Decimal>> done) const {
  listQueue(false, false, [storeId, done = std::move(done)](db::DbOutcome<std::vector<OfflineOrderEntry>> rows) {
    if (!rows.ok()) return done(db::DbOutcome<std::map<std::string, Decimal>>::failure(rows.error()));
    std::map<std::string, Decimal> held;
    for (const OfflineOrderEntry& entry : rows.value()) {
      if (jsonTextForm(member(entry.payload, "store_id")) != storeId) continue;
      auto lines = payloadLines(entry.payload);
      if (!lines) continue;
      for (const Json& line : *lines) {
        Decimal quantity = Decimal::of(member(line, "quantity"));
        const Json& plan = member(line, "cut_plan");
        // Goods cut to measure are counted by their plan, and the line's own quantity is dropped:
        // 2 pieces of length 1.5 and 1 of length 3 give 2 × 1.5 + 1 × 3 = 6. With an empty plan or
        // another stock basis the quantity stands as given.
        if (plan.is_array() && !plan.empty() && jsonTextForm(member(line, "stock_basis")) == "measure") {
          quantity = Decimal();
          for (const Json& piece : plan) {
            quantity += Decimal::of(member(piece, "pieces")) * Decimal::of(member(piece, "length"));
          }
        }
        held[jsonTextForm(member(line, "product_id"))] += quantity;
      }
    }
    done(std::move(held));
  });
}

// Watching the session's database ties the store to the open account: another database gives
// another store.
const Holder<std::shared_ptr<const SalesLocalStore>> salesLocalStoreProvider{
    "salesLocalStoreProvider",
    [](Ref& ref) { return std::make_shared<const SalesLocalStore>(*ref.watch(session::chatDatabaseProvider)); }};

}  // namespace qv::sales
