// What the orders tab reads: the filter the user set, the server's orders for it (kept on this
// machine for offline use while no search is typed), and one order's detail through the
// response cache.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_decimal.h"
#include "app/server/server_api_errors.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_holder_state.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// A search waits this long after the last key, so typing costs one request.
inline constexpr std::int64_t kOrdersSearchPauseMs = 280;
// No paging: the user narrows the filter to reach older orders.
inline constexpr int kOrdersPerPage = 60;

struct OrdersFilter {
  std::string state;    // "" = every state
  std::string q;        // trimmed; "" = no search
  std::string channel;  // "" = every channel
  bool mine = false;
  bool operator==(const OrdersFilter&) const = default;
};

inline const StateHolder<OrdersFilter> ordersFilterProvider{"ordersFilterProvider", OrdersFilter{}};

// The "orders" parameters of a filter: only what is set, and always "per_page".
Json ordersRequestParams(const OrdersFilter& filter);
// Where the unsearched answer of the filter's state, channel and owner is kept.
std::string ordersOfflineKey(const OrdersFilter& filter);

struct OrdersLoad {
  bool loading = true;
  // The last answer shown ("_offline" true on a stored copy); kept while a reload runs or fails.
  std::optional<Json> answer;
  // The failure of the last read when there was no answer to show.
  std::optional<std::string> error;
  bool operator==(const OrdersLoad&) const = default;
};

extern const Holder<OrdersLoad> ordersProvider;

// The state chips: "Tất cả" first, then the summary's states that have orders or always show.
struct OrderStateChipData {
  std::string code;  // "" for "Tất cả"
  std::string label;
  Decimal count;
};
std::vector<OrderStateChipData> orderStateChips(const std::optional<Json>& summary, const Json& counts);

// One order as the detail reads it.
struct OrderDetail {
  bool loading = true;
  std::optional<Json> order;
  // Only when no order was shown yet.
  std::optional<std::string> error;
  bool operator==(const OrderDetail&) const = default;
};
extern const HolderFamily<OrderDetail> orderDetailProvider;

// Order rules the detail shows by.
bool orderIsOpen(const Json& order);
bool orderIsPaid(const Json& order);
bool orderOffersPaymentButtons(const Json& order);
// The parameters of an action on the order: "order_id" first, then extra (which may replace it).
Json orderActionParams(const std::string& orderId, const Json& extra);

// The orders tab's holders each account keeps its own copy of.
std::vector<HolderOverride> ordersAccountLocals();

}  // namespace qv::sales
