/*
 * Fills the product grid from the chosen store's catalogue in the local store, laying the current
 * stock levels over the rows read. A new catalogue revision, store, search text, stock switch or
 * set of levels starts the computation again, and the earlier products stay visible as loading
 * until the query emits. Searches wait for a pause in typing; an empty text queries at once.
 */
#include "app/sales/state/sales_pos_products.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_session.h"
#include "platform/clock/platform_clock.h"

namespace qv::sales {

namespace {
bool inStock(const Json& product) { return Decimal::of(member(product, "stock")) > Decimal(); }
}  // namespace

// Levels are merged before sorting, because the merged stock decides the order. If rows A, B, C
// have merged stock 0, 0, 2, the result is C, A, B, or only C with inStockOnly. The cut to 160
// comes after the removal, so sold-out rows take no places.
std::vector<Json> posProductsFrom(const std::vector<Json>& rows, const StockLevels& levels, bool inStockOnly) {
  std::vector<Json> merged;
  merged.reserve(rows.size());
  for (const Json& row : rows) merged.push_back(withStockLevels(levels, row));
  std::stable_partition(merged.begin(), merged.end(), inStock);
  if (inStockOnly) {
    std::erase_if(merged, [](const Json& p) { return !inStock(p); });
    if (merged.size() > static_cast<std::size_t>(kPosShownLimit)) merged.resize(kPosShownLimit);
  }
  return merged;
}

const Holder<PosProducts> posProductsProvider{"posProductsProvider", [](Ref& ref) {
  PosProducts shown = ref.previous<PosProducts>().value_or(PosProducts{});
  shown.loading = true;
  ref.watch(posCatalogRevisionProvider);
  const auto storeId = ref.watch(posStoreIdProvider);
  // No chosen store counts as a finished, empty result, not as a failure.
  if (!storeId) return PosProducts{false, true, {}, std::nullopt, 0};
  const std::string text = ref.watch(posSearchTextProvider);
  const bool inStockOnly = ref.watch(posInStockOnlyProvider);
  const StockLevels levels = ref.watch(stockLevelsProvider);
  auto store = ref.watch(salesLocalStoreProvider);
  auto emit = ref.emitter<PosProducts>();
  const std::int64_t limit = inStockOnly ? kPosInStockReadLimit : kPosShownLimit;
  auto query = [store, emit, id = *storeId, text, inStockOnly, levels, limit] {
    store->queryCatalog(id, text, limit, [emit, inStockOnly, levels](db::DbOutcome<std::vector<Json>> rows) {
      if (!rows.ok()) return emit(PosProducts{false, false, {}, rows.error(), 0});
      // Counted before filtering: 600 rows read with 40 in stock give rowsRead 600 and 40
      // products.
      const auto read = static_cast<std::int64_t>(rows.value().size());
      emit(PosProducts{false, true, posProductsFrom(rows.value(), levels, inStockOnly), std::nullopt, read});
    });
  };
  if (text.empty()) {
    query();
    return shown;
  }
  // The emitter goes quiet once a newer computation started, so a superseded query is dropped.
  const TimerId timer = clock().startTimer(kPosSearchPauseMs, query);
  ref.onDispose([timer] { clock().cancelTimer(timer); });
  return shown;
}};

const Holder<std::optional<Json>> posCatalogMetaProvider{"posCatalogMetaProvider", [](Ref& ref) {
  ref.watch(posCatalogRevisionProvider);
  const auto storeId = ref.watch(posStoreIdProvider);
  if (!storeId) return std::optional<Json>();
  auto previous = ref.previous<std::optional<Json>>();
  auto emit = ref.emitter<std::optional<Json>>();
  ref.watch(salesLocalStoreProvider)->catalogMeta(*storeId, [emit](std::optional<Json> meta) { emit(std::move(meta)); });
  // The earlier record stays until the store answers, so a new revision does not make it vanish
  // briefly; the first computation has none.
  return previous.value_or(std::nullopt);
}};

std::vector<HolderOverride> posGridAccountLocals() {
  std::vector<HolderOverride> locals;
  locals.push_back(keepLocal(posSearchTextProvider));
  locals.push_back(keepLocal(posInStockOnlyProvider));
  return locals;
}

}  // namespace qv::sales
