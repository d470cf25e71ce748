/*
 * Keeps the chosen store's stock figures current and merges them into catalogue products. While
 * watched, the sync holder requests the levels, writes them to the local store and raises the
 * revision counter; the levels holder watches that counter and the unsynced order count, then
 * re-reads the stored answer and the pending quantities. Fresh figures thus reach it through the
 * local store, not straight from the network. Pending amounts are kept beside the stock and
 * subtracted only when a product is merged.
 */
#include "app/sales/state/sales_stock_levels.h"

#include "app/core/core_desktop_json.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

StockLevels stockLevelsOf(const std::optional<Json>& answer, const std::map<std::string, Decimal>& pending) {
  StockLevels out;
  if (!answer || !answer->is_object()) return out;
  const Json& names = member(*answer, "store_names");
  if (names.is_object()) {
    for (const auto& [id, name] : names.items()) out.storeNames[id] = jsonTextForm(name);
  }
  const Json& levels = member(*answer, "levels");
  const Json& stores = member(*answer, "stores");
  if (levels.is_object()) {
    for (const auto& [id, pair] : levels.items()) {
      StockLevel level;
      // A level is a pair of chosen-store stock and total; a missing position stays 0.
      if (pair.is_array()) {
        if (pair.size() > 0) level.stock = Decimal::of(pair[0]);
        if (pair.size() > 1) level.total = Decimal::of(pair[1]);
      }
      const Json& perStore = member(stores, id.c_str());
      if (perStore.is_array()) {
        for (const Json& entry : perStore) {
          if (!entry.is_array() || entry.empty()) continue;
          level.perStore.emplace_back(jsonTextForm(entry[0]), entry.size() > 1 ? Decimal::of(entry[1]) : Decimal());
        }
      }
      if (auto held = pending.find(id); held != pending.end()) level.pending = held->second;
      out.levels[id] = std::move(level);
    }
  }
  // Products held by unsynced orders but absent from the answer still get an entry, so the hold is
  // not lost: 2 pending then merges as a stock of -2.
  for (const auto& [id, quantity] : pending) {
    if (!out.levels.count(id)) out.levels[id] = StockLevel{Decimal(), Decimal(), {}, quantity};
  }
  out.at = jsonTextForm(member(*answer, "at"));
  return out;
}

Json withStockLevels(const StockLevels& levels, const Json& product) {
  Json merged = product.is_object() ? product : Json::object();
  const Json& variants = member(product, "variants");
  std::vector<Json> variantMaps = variants.is_array() ? core::jsonMapList(variants) : std::vector<Json>{};
  if (!variantMaps.empty()) {
    Json list = Json::array();
    Decimal stock;
    Decimal total;
    for (const Json& variant : variantMaps) {
      // Each variant is merged first and the sums read the merged copies, so 3 and 5 give 8 on the
      // parent, with pending amounts already taken off.
      Json one = withStockLevels(levels, variant);
      stock += Decimal::of(member(one, "stock"));
      total += Decimal::of(member(one, "stock_total"));
      list.push_back(std::move(one));
    }
    merged["variants"] = std::move(list);
    merged["stock"] = stock.json();
    merged["stock_total"] = total.json();
    return merged;
  }
  auto level = levels.levels.find(jsonTextForm(member(product, "id")));
  if (level != levels.levels.end()) {
    // Pending comes off both figures: stock 4, total 9 and 1 pending give 3 and 8. The per-store
    // quantities below are copied as stored.
    merged["stock"] = (level->second.stock - level->second.pending).json();
    merged["stock_total"] = (level->second.total - level->second.pending).json();
    Json perStore = Json::array();
    for (const auto& [storeId, quantity] : level->second.perStore) {
      auto name = levels.storeNames.find(storeId);
      perStore.push_back({{"id", storeId}, {"name", name != levels.storeNames.end() ? name->second : storeId},
                          {"qty", quantity.json()}});
    }
    merged["stock_stores"] = std::move(perStore);
  } else if (!levels.levels.empty()) {
    merged["stock"] = 0;
    merged["stock_total"] = 0;
  }
  return merged;
}

}  // namespace qv::sales

#include <memory>

#include "app/sales/state/sales_background.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_session.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"

namespace qv::sales {

namespace stock_sync {

// What one run of the sync holder owns. The alive flag is a separate shared object because request
// and write callbacks hold it and can finish after this struct is gone.
struct StockSync {
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  RepeatingTimer timer;
  int synced = 0;
  Subscription onlineWatch;
  Subscription queueWatch;
};

// Sends "stock_levels" for the store and keeps the answer; a failure changes nothing.
void fetchStockLevels(Scope& scope, const std::shared_ptr<bool>& alive, const std::string& storeId) {
  if (!*alive) return;
  auto api = scope.read(session::apiClientProvider);
  auto store = scope.read(salesLocalStoreProvider);
  Scope* at = &scope;
  api->call(kSalesModulePath, "stock_levels", {{"store_id", storeId}}, [at, alive, store, storeId](server::Outcome outcome) {
    if (!*alive || !outcome.ok() || !outcome.value.is_object()) return;
    store->putStockLevels(storeId, outcome.value, [at, alive](bool written) {
      // The revision rises only after a successful write, so whoever re-reads because of it finds
      // the new answer. The flag guards the scope pointer, which must not be followed after
      // disposal.
      if (*alive && written) at->set(stockRevisionProvider, at->read(stockRevisionProvider) + 1);
    });
  });
}

}  // namespace stock_sync

using stock_sync::StockSync;
using stock_sync::fetchStockLevels;

const Holder<int> stockSyncProvider{"stockSyncProvider", [](Ref& ref) {
  const auto storeId = ref.watch(posStoreIdProvider);
  if (!storeId) return 0;
  Scope* scope = &ref.scope();
  auto sync = std::make_shared<StockSync>();
  // Clearing the flag silences callbacks already under way, which cancelling the timer and the
  // subscriptions does not reach.
  ref.onDispose([sync] {
    *sync->alive = false;
    sync->timer.cancel();
    sync->onlineWatch.cancel();
    sync->queueWatch.cancel();
  });
  fetchStockLevels(*scope, sync->alive, *storeId);
  // The timer and subscriptions live inside sync and keep these callbacks, so a strong capture
  // would form a cycle and keep it alive.
  std::weak_ptr<StockSync> weak = sync;
  const std::string id = *storeId;
  const auto fetch = [scope, weak, id] {
    if (auto sync = weak.lock()) fetchStockLevels(*scope, sync->alive, id);
  };
  sync->timer.start(kStockRefreshMs, fetch);
  sync->onlineWatch = onOnlineEdge(*scope, fetch);
  sync->queueWatch = scope->listen(offlineQueueStateProvider, [scope, weak, id](const OfflineQueueState& state) {
    auto sync = weak.lock();
    if (!sync) return;
    int synced = 0;
    for (const auto& entry : state.items) synced += entry.state == "synced" ? 1 : 0;
    // Fetches only when the number of synced orders has grown: going from 1 to 3 fetches once,
    // going from 3 to 0 does not, but still lowers the mark for the next rise.
    if (synced > sync->synced) fetchStockLevels(*scope, sync->alive, id);
    sync->synced = synced;
  });
  return 0;
}};

const Holder<StockLevels> stockLevelsProvider{"stockLevelsProvider", [](Ref& ref) {
  ref.watch(stockRevisionProvider);
  ref.watch(unsyncedOrderCount);
  const auto storeId = ref.watch(posStoreIdProvider);
  StockLevels shown = ref.previous<StockLevels>().value_or(StockLevels{});
  if (!storeId) return StockLevels{};
  auto store = ref.watch(salesLocalStoreProvider);
  auto emit = ref.emitter<StockLevels>();
  const std::string id = *storeId;
  // Two reads in sequence: the stored answer, then the pending quantities. Until a result is
  // emitted the previous levels stay shown, and a failed pending read counts as nothing held.
  store->stockLevelsOf(id, [store, emit, id](std::optional<Json> answer) {
    if (!answer) return emit(StockLevels{});
    store->pendingQuantities(id, [emit, answer](db::DbOutcome<std::map<std::string, Decimal>> pending) {
      emit(stockLevelsOf(answer, pending.ok() ? pending.value() : std::map<std::string, Decimal>{}));
    });
  });
  return shown;
}};

}  // namespace qv::sales
