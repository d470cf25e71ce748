// The stock list of the sales section: the api-sales "stock" answer of the chosen store (its
// last unfiltered answer kept on this machine for offline use), its filters, and the rows the
// list shows: sections of groups, a parent product over its variants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// Typing pauses this long before the stock is asked for again.
inline constexpr std::int64_t kStockSearchPauseMs = 280;
// At or below this quantity a row is low on stock (red, and what "Sắp hết" asks for).
inline constexpr int kStockLowQuantity = 5;

inline const StateHolder<std::string> stockSearchTextProvider{"stockSearchTextProvider", ""};
// "all", "product" or "material".
inline const StateHolder<std::string> stockKindFilterProvider{"stockKindFilterProvider", "all"};
inline const StateHolder<bool> stockLowOnlyProvider{"stockLowOnlyProvider", false};
// Groups ("g:" keys) whose variant rows are hidden; groups start open.
inline const StateHolder<std::set<std::string>> stockCollapsedGroupsProvider{"stockCollapsedGroupsProvider", {}};

// The key of the stock list's offline copy for a store. Never "stock_" + id: that family holds
// the point of sale's stock levels, of another shape.
std::string stockListCacheKey(const std::string& storeId);

struct StockList {
  bool loading = true;
  // The answer shown (with "_offline" true when it is the stored copy); none before the first.
  // Shared, so a reload that keeps it costs no copy of thousands of rows.
  std::shared_ptr<const Json> answer;
  // The failure, only while there is no answer to show.
  std::optional<std::string> error;
  bool operator==(const StockList&) const = default;
};

// The answer of the chosen store: 280 ms after a search change, again on every sales refresh.
// Only the newest computation is published; unheard (the tab left) it stops and keeps its value.
extern const Holder<StockList> stockListProvider;

// The rows of an answer: the maps of its "products" list.
std::vector<const Json*> stockRowsOf(const Json& answer);
bool stockAnswerOffline(const Json& answer);
bool isMaterialRow(const Json& row);

// "s:" + product id for a product or a variant without parent, "g:" + parent id for a variant.
std::string stockGroupKey(const Json& row);

struct StockGroup {
  std::string key;
  std::vector<const Json*> rows;
};
// Groups in the order their first rows come.
std::vector<StockGroup> groupStockRows(const std::vector<const Json*>& rows);
// The same with each row's stockGroupKey already at hand, in the rows' order.
std::vector<StockGroup> groupStockRows(const std::vector<const Json*>& rows, std::vector<std::string> keys);

enum class StockKind { material, materialVariant, product, productVariant };
struct StockKindTag {
  const char* label;  // Vietnamese source text
  StockKind kind;
};
StockKindTag stockKindTag(const Json& row);

// The quantity of a row: a number, or a text holding one; 0 otherwise.
bool stockQuantityLow(const Json& row);
// "{p} {unit}" of the sum when every row has one unit (a missing one counts as empty); none
// when the units differ.
std::optional<std::string> stockGroupTotal(const std::vector<const Json*>& rows);

// One line of the list: a section's title, or a row of its card.
struct StockListRow {
  enum class Kind { sectionTitle, item, groupHeader, child };
  Kind kind = Kind::item;
  const Json* row = nullptr;       // the item, the child, or the group's first row
  const StockGroup* group = nullptr;  // of a header or a child
  bool material = false;           // of the materials' section
  bool firstInCard = false;
  bool lastInCard = false;
  std::size_t sectionRows = 0, sectionGroups = 0;  // of a title
  bool open = true;                // of a header: its variants follow
};

// The title and card rows of one section; nothing for no groups. groups outlive the rows.
std::vector<StockListRow> buildStockSection(bool material, const std::vector<StockGroup>& groups,
                                            std::size_t rowCount, const std::set<std::string>& collapsed);

// What the list shows of an answer: its groups per section, then the rows of the sections the
// kind filter keeps.
struct StockListModel {
  std::shared_ptr<const Json> answer;  // what the rows point into
  std::vector<const Json*> rows;
  std::size_t productCount = 0, materialCount = 0;
  std::vector<StockGroup> productGroups, materialGroups;
};
StockListModel stockListModelOf(const Json& answer);
// The model of the shown answer, made once per answer; none without one.
extern const Holder<std::shared_ptr<const StockListModel>> stockListModelProvider;
std::vector<StockListRow> stockListRowsOf(const StockListModel& model, const std::string& kindFilter,
                                          const std::set<std::string>& collapsed);

// The holders each account keeps its own copy of.
std::vector<HolderOverride> stockListAccountLocals();

}  // namespace qv::sales
