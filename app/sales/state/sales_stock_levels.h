// The chosen store's fresh stock ("stock_levels", kept under "stock_" + store id) less what
// this machine's unsynced orders hold, and its merge into catalogue products.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sales/state/sales_decimal.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

struct StockLevel {
  Decimal stock;  // in the chosen store
  Decimal total;  // in all stores
  std::vector<std::pair<std::string, Decimal>> perStore;
  Decimal pending;  // held by unsynced orders here
  bool operator==(const StockLevel&) const = default;
};

struct StockLevels {
  std::map<std::string, StockLevel> levels;
  std::map<std::string, std::string> storeNames;
  std::optional<std::string> at;  // none when nothing is stored
  bool operator==(const StockLevels&) const = default;
};

// The stored answer with the pending quantities; none stored gives the empty value.
StockLevels stockLevelsOf(const std::optional<Json>& answer, const std::map<std::string, Decimal>& pending);

// A copy of product with "stock", "stock_total" and, for a product without variants that has a
// level, "stock_stores" from levels; variants merged one by one and summed. Without any levels
// the catalogue's own stock stays.
Json withStockLevels(const StockLevels& levels, const Json& product);

}  // namespace qv::sales

#include "engine/toolkit/toolkit_holder.h"

namespace qv::sales {

inline constexpr std::int64_t kStockRefreshMs = 120000;

// Raised after each stored "stock_levels" answer.
inline const StateHolder<int> stockRevisionProvider{"stockRevisionProvider", 0};
// The chosen store's stock refresh: at once, every 2 minutes, when the connection comes back and
// when an order of this machine reaches the server. Runs while watched.
extern const Holder<int> stockSyncProvider;
// The stored answer of the chosen store with the pending quantities; the empty value until read.
extern const Holder<StockLevels> stockLevelsProvider;

}  // namespace qv::sales
