/*
 * Loads the stock list of the chosen store and turns it into a flat sequence of lines to show. An
 * answer comes from the server, or from the locally stored copy when the request fails, and is
 * shared as a read-only object. The model holder splits its rows into products and materials and
 * groups variants under their parent; stockListRowsOf then flattens those groups by filter and
 * collapsed state. Lines point into the model and the model points into the answer, so each layer
 * must outlive the one built on it.
 */
#include "app/sales/state/sales_stock_list.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_session.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

std::string stockListCacheKey(const std::string& storeId) { return "stocklist_" + storeId; }

namespace {

// The stored copy with its offline marker, or the failure when nothing is stored.
void fallBackToStored(const std::shared_ptr<const SalesLocalStore>& store, const std::string& storeId,
                      std::string failure, std::shared_ptr<const Json> previous,
                      std::function<void(StockList)> emit) {
  // Tried in order: the stored copy, the answer already shown, then the bare failure. The first
  // two are emitted without an error text, so a stored copy reveals itself only through its
  // _offline member.
  store->stockListOf(storeId, [emit, failure = std::move(failure), previous](std::optional<Json> stored) {
    if (stored) {
      (*stored)["_offline"] = true;
      return emit(StockList{false, std::make_shared<const Json>(std::move(*stored)), std::nullopt});
    }
    // An answer already on screen stays; the failure shows only without one.
    if (previous) return emit(StockList{false, previous, std::nullopt});
    emit(StockList{false, nullptr, failure});
  });
}

}  // namespace

const Holder<StockList> stockListProvider{"stockListProvider", [](Ref& ref) {
  ref.watch(salesRefreshProvider);
  const std::string storeId = ref.watch(posStoreIdProvider).value_or("");
  const std::string text = trimmedText(ref.watch(stockSearchTextProvider));
  const bool lowOnly = ref.watch(stockLowOnlyProvider);
  StockList shown = ref.previous<StockList>().value_or(StockList{});
  shown.loading = true;
  Scope* scope = &ref.scope();
  auto store = ref.watch(salesLocalStoreProvider);
  auto emit = ref.emitter<StockList>();
  const std::shared_ptr<const Json> previous = shown.answer;
  auto ask = [scope, store, emit, storeId, text, lowOnly, previous] {
    Json params{{"store_id", storeId}};
    if (!text.empty()) params["q"] = text;
    if (lowOnly) params["low"] = true;
    callSalesApi(*scope, "stock", std::move(params),
                 [store, emit, storeId, text, lowOnly, previous](server::Outcome outcome) {
                   if (!outcome.ok()) {
                     return fallBackToStored(store, storeId, server::errorText(*outcome.failure), previous, emit);
                   }
                   // A reply that is not an object becomes an empty one, which lists no rows. The
                   // shared pointer lets the emitted state and the write to the store use one
                   // answer without copying it here.
                   auto answer = std::make_shared<const Json>(outcome.value.is_object() ? std::move(outcome.value)
                                                                                        : Json::object());
                   // Shown first: writing thousands of rows away must not hold up the frame.
                   emit(StockList{false, answer, std::nullopt});
                   // A search or the low-stock switch never replaces the full list kept offline.
                   if (text.empty() && !lowOnly) store->putStockList(storeId, answer);
                 });
  };
  // Without a search text the request goes out at once. With one, each change restarts the pause,
  // so quick typing leads to one request after the last change.
  if (text.empty()) {
    ask();
    return shown;
  }
  // A superseded computation's timer is cancelled; its emitter would be quiet anyway.
  const TimerId timer = clock().startTimer(kStockSearchPauseMs, ask);
  ref.onDispose([timer] { clock().cancelTimer(timer); });
  return shown;
}, WhenUnheard::stop};

// The pointers lead into answer, which must stay alive and unchanged while they are used. Entries
// that are not objects are left out, so later steps can read members from each row.
std::vector<const Json*> stockRowsOf(const Json& answer) {
  std::vector<const Json*> rows;
  const Json& products = member(answer, "products");
  if (!products.is_array()) return rows;
  rows.reserve(products.size());
  for (const Json& row : products) {
    if (row.is_object()) rows.push_back(&row);
  }
  return rows;
}

bool stockAnswerOffline(const Json& answer) { return isTrue(member(answer, "_offline")); }

namespace {

// The members a row's place in the list depends on, found in one walk over the row: a list of
// thousands of rows would otherwise look each one up by name, and that was most of its cost.
struct PlaceFields {
  const Json* kind = nullptr;
  const Json* isVariant = nullptr;
  const Json* parentId = nullptr;
  const Json* productId = nullptr;
};

PlaceFields placeFieldsOf(const Json& row) {
  PlaceFields fields;
  if (!row.is_object()) return fields;
  // The members come sorted by name: the walk stops after the last one it needs.
  for (const auto& [name, value] : row.get_ref<const Json::object_t&>()) {
    if (name == "kind") {
      fields.kind = &value;
    } else if (name == "is_variant") {
      fields.isVariant = &value;
    } else if (name == "parent_id") {
      fields.parentId = &value;
    } else if (name == "product_id") {
      fields.productId = &value;
    } else if (name > "product_id") {
      // A name such as qty_system ends the walk. This relies on object_t being a sorted map; with
      // insertion order, members could be missed.
      break;
    }
  }
  return fields;
}

const Json& valueOr(const Json* value) {
  static const Json nothing;
  return value ? *value : nothing;
}

// The type is checked first because get_ref throws on a value that is not a string.
bool isMaterialKind(const Json& kind) { return kind.is_string() && kind.get_ref<const std::string&>() == "material"; }

}  // namespace

bool isMaterialRow(const Json& row) { return isMaterialKind(member(row, "kind")); }

namespace {
// prefix + the id as text; a whole number without going through the general text form, as a
// list of thousands of rows makes one key a row.
std::string keyOf(const char* prefix, const Json& id) {
  std::string key(prefix);
  if (id.is_number_integer()) {
    // Unsigned values are converted as such, because one above the signed 64-bit range would come
    // out wrong otherwise. An id of 12 and the text "12" give the same key.
    key += id.is_number_unsigned() ? std::to_string(id.get<std::uint64_t>()) : std::to_string(id.get<std::int64_t>());
  } else if (id.is_string()) {
    key += id.get_ref<const std::string&>();
  } else {
    key += jsonTextForm(id);
  }
  return key;
}
}  // namespace

namespace {
// Puts a variant under its parent and keys other rows by their own product id. The prefixes keep
// the two kinds apart: a variant of parent 7 gives "g:7", a plain product 7 gives "s:7". A variant
// whose parent is null or empty text is treated as a plain row. buildStockSection reads the prefix
// to choose the line kind, so both must change together.
std::string groupKeyOf(const PlaceFields& fields) {
  const Json& parent = valueOr(fields.parentId);
  const bool hasParent = parent.is_string() ? !parent.get_ref<const std::string&>().empty() : !parent.is_null();
  if (hasParent && isTrue(valueOr(fields.isVariant))) {
    return keyOf("g:", parent);
  }
  return keyOf("s:", valueOr(fields.productId));
}
}  // namespace

std::string stockGroupKey(const Json& row) { return groupKeyOf(placeFieldsOf(row)); }

std::vector<StockGroup> groupStockRows(const std::vector<const Json*>& rows) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const Json* row : rows) keys.push_back(stockGroupKey(*row));
  return groupStockRows(rows, std::move(keys));
}

// Groups appear in the order of their first row, and rows keep their order within a group. keys
// must run parallel to rows, one for each; its strings are moved out into the groups.
std::vector<StockGroup> groupStockRows(const std::vector<const Json*>& rows, std::vector<std::string> keys) {
  std::vector<StockGroup> groups;
  groups.reserve(rows.size());
  std::unordered_map<std::string, std::size_t> at;
  at.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json* row = rows[i];
    std::string& key = keys[i];
    // try_emplace copies the key into the map, so it can be moved into the group afterwards. A
    // known key yields its existing index: g:7, s:3, g:7 give two groups, the first with rows 0
    // and 2.
    auto [it, added] = at.try_emplace(key, groups.size());
    if (added) groups.push_back(StockGroup{std::move(key), {}});
    groups[it->second].rows.push_back(row);
  }
  return groups;
}

StockKindTag stockKindTag(const Json& row) {
  const bool variant = isTrue(member(row, "is_variant"));
  if (isMaterialRow(row)) {
    return variant ? StockKindTag{"NVL biến thể", StockKind::materialVariant} : StockKindTag{"NVL", StockKind::material};
  }
  return variant ? StockKindTag{"SP biến thể", StockKind::productVariant} : StockKindTag{"SP thường", StockKind::product};
}

bool stockQuantityLow(const Json& row) {
  return Decimal::of(member(row, "qty_system")) <= Decimal::whole(kStockLowQuantity);
}

// Amounts are added only when the rows share one unit: 2 kg and 3 kg give 5 kg, while kg beside m
// gives no total. Rows without a unit compare as empty text, so they agree with each other.
std::optional<std::string> stockGroupTotal(const std::vector<const Json*>& rows) {
  if (rows.empty()) return std::nullopt;
  const auto unitOf = [](const Json* row) {
    const Json& unit = member(*row, "unit");
    return unit.is_null() ? std::string() : jsonTextForm(unit);
  };
  const std::string first = unitOf(rows.front());
  Decimal sum;
  for (const Json* row : rows) {
    if (unitOf(row) != first) return std::nullopt;
    sum += Decimal::of(member(*row, "qty_system"));
  }
  return core::translateText("Tổng {p} {first}", {{"p", formatSalesQuantity(sum)}, {"first", first}});
}

// Flattens one section: a title, then a line for a single item, or a header followed by its
// children when the group is open. The lines point into groups, so that vector must not change or
// go away while they are used. Without groups there is no title either.
std::vector<StockListRow> buildStockSection(bool material, const std::vector<StockGroup>& groups,
                                            std::size_t rowCount, const std::set<std::string>& collapsed) {
  std::vector<StockListRow> lines;
  if (groups.empty()) return lines;
  lines.reserve(1 + groups.size() + rowCount);
  StockListRow title;
  title.kind = StockListRow::Kind::sectionTitle;
  title.material = material;
  title.sectionRows = rowCount;
  title.sectionGroups = groups.size();
  lines.push_back(title);
  const std::size_t cardStart = lines.size();
  for (const StockGroup& group : groups) {
    StockListRow line;
    line.material = material;
    line.group = &group;
    line.row = group.rows.front();
    if (group.key.starts_with("s:")) {
      line.kind = StockListRow::Kind::item;
      lines.push_back(line);
      continue;
    }
    line.kind = StockListRow::Kind::groupHeader;
    line.open = !collapsed.contains(group.key);
    lines.push_back(line);
    if (!line.open) continue;
    for (const Json* row : group.rows) {
      StockListRow child = line;
      child.kind = StockListRow::Kind::child;
      child.row = row;
      lines.push_back(child);
    }
  }
  // The title sits outside the card, so the card starts at index 1. One open group of two rows
  // gives title, header and two children, with the marks at 1 and 3; a lone item carries both
  // marks.
  lines[cardStart].firstInCard = true;
  lines.back().lastInCard = true;
  return lines;
}

// Rows and keys are pushed side by side in one pass, so they stay parallel as groupStockRows
// needs. The caller has to keep answer alive for as long as it uses the model.
StockListModel stockListModelOf(const Json& answer) {
  StockListModel model;
  model.rows = stockRowsOf(answer);
  std::vector<const Json*> products, materials;
  std::vector<std::string> productKeys, materialKeys;
  products.reserve(model.rows.size());
  productKeys.reserve(model.rows.size());
  for (const Json* row : model.rows) {
    const PlaceFields fields = placeFieldsOf(*row);
    const bool material = isMaterialKind(valueOr(fields.kind));
    (material ? materials : products).push_back(row);
    (material ? materialKeys : productKeys).push_back(groupKeyOf(fields));
  }
  model.productCount = products.size();
  model.materialCount = materials.size();
  model.productGroups = groupStockRows(products, std::move(productKeys));
  model.materialGroups = groupStockRows(materials, std::move(materialKeys));
  return model;
}

const Holder<std::shared_ptr<const StockListModel>> stockListModelProvider{
    "stockListModelProvider", [](Ref& ref) -> std::shared_ptr<const StockListModel> {
      const StockList list = ref.watch(stockListProvider);
      if (!list.answer) return nullptr;
      // A reload that keeps the answer (its loading flag) keeps the model too.
      auto previous = ref.previous<std::shared_ptr<const StockListModel>>().value_or(nullptr);
      // Compares the pointers, not the contents, so only a newly emitted answer leads to
      // regrouping.
      if (previous && previous->answer == list.answer) return previous;
      auto model = std::make_shared<StockListModel>(stockListModelOf(*list.answer));
      // Holding the answer keeps the JSON that the row pointers lead into alive as long as the
      // model.
      model->answer = list.answer;
      return model;
    }};

std::vector<StockListRow> stockListRowsOf(const StockListModel& model, const std::string& kindFilter,
                                          const std::set<std::string>& collapsed) {
  std::vector<StockListRow> products, materials;
  // Each section is skipped only for the other kind's filter value, so any further value shows
  // both, products first.
  if (kindFilter != "material") products = buildStockSection(false, model.productGroups, model.productCount, collapsed);
  if (kindFilter != "product") materials = buildStockSection(true, model.materialGroups, model.materialCount, collapsed);
  if (products.empty()) return materials;
  products.insert(products.end(), materials.begin(), materials.end());
  return products;
}

std::vector<HolderOverride> stockListAccountLocals() {
  std::vector<HolderOverride> locals;
  locals.push_back(keepLocal(stockSearchTextProvider));
  locals.push_back(keepLocal(stockKindFilterProvider));
  locals.push_back(keepLocal(stockLowOnlyProvider));
  locals.push_back(keepLocal(stockCollapsedGroupsProvider));
  return locals;
}

}  // namespace qv::sales
