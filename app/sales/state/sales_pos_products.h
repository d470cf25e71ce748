// What the point of sale's product grid shows: the chosen store's catalogue on this machine,
// searched without diacritics, merged with the fresh stock levels, products in stock first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_stock_levels.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// Typing pauses this long before the catalogue is searched, so a fast typist costs one query.
inline constexpr std::int64_t kPosSearchPauseMs = 150;
// The grid never shows more; a cashier narrows the search to reach the others.
inline constexpr std::int64_t kPosShownLimit = 160;
// With "in stock only" more rows are read, as the query's own in-stock order is the stored stock's.
inline constexpr std::int64_t kPosInStockReadLimit = 600;

inline const StateHolder<std::string> posSearchTextProvider{"posSearchTextProvider", ""};
inline const StateHolder<bool> posInStockOnlyProvider{"posInStockOnlyProvider", false};

struct PosProducts {
  bool loading = true;  // a computation runs; products are the previous ones meanwhile
  bool hasData = false;
  std::vector<Json> products;
  std::optional<std::string> error;  // the failed read, when it has no data to show
  std::int64_t rowsRead = 0;
  bool operator==(const PosProducts&) const = default;
};

// Rows of the catalogue as the grid shows them: merged with levels, in stock first (keeping the
// rows' order otherwise), and with inStockOnly only those in stock, at most kPosShownLimit.
std::vector<Json> posProductsFrom(const std::vector<Json>& rows, const StockLevels& levels, bool inStockOnly);

// The grid's products; only the newest computation is published.
extern const Holder<PosProducts> posProductsProvider;

// The chosen store's stored catalogue record {"at", "count", "version"}, or none.
extern const Holder<std::optional<Json>> posCatalogMetaProvider;

// The grid's holders each account keeps its own copy of.
std::vector<HolderOverride> posGridAccountLocals();

}  // namespace qv::sales
