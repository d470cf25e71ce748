/*
 * Loads the orders list and single order details from the server, and turns orders and counts into
 * chips, action parameters and display rules. A change of the filter or the refresh counter starts
 * the list's computation again: it hands back the previous answer marked as loading, and the reply
 * is emitted later. Unsearched answers are also written to the local store, which stands in when a
 * call fails. The detail goes through the response cache instead and keeps the last order on
 * failure.
 */
#include "app/sales/state/sales_orders_list.h"

#include <algorithm>
#include <memory>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_session.h"
#include "app/server/server_api_client.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

// Unset fields are left out, not sent empty: a filter with only state "pending" gives {"state":
// "pending", "per_page": 60}, and "mine" is absent unless true.
Json ordersRequestParams(const OrdersFilter& filter) {
  Json params = Json::object();
  if (!filter.state.empty()) params["state"] = filter.state;
  if (!filter.q.empty()) params["q"] = filter.q;
  if (!filter.channel.empty()) params["channel"] = filter.channel;
  if (filter.mine) params["mine"] = true;
  params["per_page"] = kOrdersPerPage;
  return params;
}

// The search text is not part of the key, since only unsearched answers are stored. State
// "pending", no channel and mine set give "orders_pending__true"; a changed format would leave the
// copies already stored unread.
std::string ordersOfflineKey(const OrdersFilter& filter) {
  return "orders_" + filter.state + "_" + filter.channel + "_" + (filter.mine ? "true" : "false");
}

const Holder<OrdersLoad> ordersProvider{
    "ordersProvider",
    [](Ref& ref) {
      ref.watch(salesRefreshProvider);
      const OrdersFilter filter = ref.watch(ordersFilterProvider);
      auto api = ref.watch(session::apiClientProvider);
      auto store = ref.watch(salesLocalStoreProvider);
      OrdersLoad shown = ref.previous<OrdersLoad>().value_or(OrdersLoad{});
      // The answer stays in place while the old error goes, so a reload shows the earlier list and
      // no outdated failure.
      shown.loading = true;
      shown.error.reset();
      auto emit = ref.emitter<OrdersLoad>();
      const std::optional<Json> last = shown.answer;
      // Everything is captured by value, because a search runs this from the timer after the
      // computation has returned.
      auto fetch = [api, store, filter, emit, last] {
        api->call(kSalesModulePath, "orders", ordersRequestParams(filter),
                  [store, filter, emit, last](server::Outcome outcome) {
                    if (outcome.ok()) {
                      Json answer = outcome.value.is_object() ? outcome.value : Json::object();
                      // A search's answer is never kept: the stored list stays the unsearched one.
                      if (filter.q.empty()) store->put(ordersOfflineKey(filter), answer);
                      return emit(OrdersLoad{false, std::move(answer), std::nullopt});
                    }
                    const std::string error = server::errorText(*outcome.failure);
                    // The key ignores the search, so a failed search falls back to the stored
                    // unsearched list of the same state, channel and owner. The "_offline" mark
                    // tells readers that the rows are a stored copy.
                    store->get(ordersOfflineKey(filter), [emit, last, error](std::optional<Json> copy) {
                      if (copy && copy->is_object()) {
                        (*copy)["_offline"] = true;
                        return emit(OrdersLoad{false, std::move(copy), std::nullopt});
                      }
                      // An earlier answer stays on screen; without one the failure shows.
                      emit(OrdersLoad{false, last, last ? std::nullopt : std::optional<std::string>(error)});
                    });
                  });
      };
      if (filter.q.empty()) {
        fetch();
        return shown;
      }
      // The emitter goes quiet once a newer filter is computed, so a superseded search sends nothing.
      const TimerId timer = clock().startTimer(kOrdersSearchPauseMs, fetch);
      // Cancelling the timer keeps a superseded search from being sent, as fetch itself does not
      // ask whether it is still wanted. With changes at 0 ms and 100 ms, only the second sends, at
      // 380 ms.
      ref.onDispose([timer] { clock().cancelTimer(timer); });
      return shown;
    },
    WhenUnheard::stop};

// The first chip sums every count, also of states that get no chip of their own. With counts
// {"pending": 2, "returned": 3, "draft": 0} it shows 5; of the summary's states, "returned"
// appears for its 3, "draft" is dropped, and "complete" appears even without orders. The chips
// follow the summary's order, not that of the list below.
std::vector<OrderStateChipData> orderStateChips(const std::optional<Json>& summary, const Json& counts) {
  static const std::vector<std::string> always{"pending", "confirmed", "on_delivery", "complete", "cancelled"};
  Decimal sum;
  if (counts.is_object()) {
    for (const auto& [code, value] : counts.items()) sum += Decimal::of(value);
  }
  std::vector<OrderStateChipData> chips{{"", "Tất cả", sum}};
  // The conditional yields a temporary that this reference keeps alive. Without a summary it is
  // null, so the result is the first chip alone.
  const Json& states = summary ? member(*summary, "states") : Json();
  if (!states.is_array()) return chips;
  for (const Json& state : states) {
    if (!state.is_object()) continue;
    const std::string code = jsonTextForm(member(state, "uid"));
    const Decimal count = Decimal::of(member(counts, code.c_str()));
    const bool listed = std::find(always.begin(), always.end(), code) != always.end();
    if (count > Decimal() || listed) chips.push_back({code, jsonTextForm(member(state, "name")), count});
  }
  return chips;
}

const HolderFamily<OrderDetail> orderDetailProvider{
    "orderDetailProvider",
    [](Ref& ref, const std::string& id) {
      const int refresh = ref.watch(salesRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      OrderDetail shown = ref.previous<OrderDetail>().value_or(OrderDetail{});
      shown.loading = true;
      auto emit = ref.emitter<OrderDetail>();
      const std::optional<Json> last = shown.order;
      server::CachedReadOptions options;
      options.scope = std::to_string(refresh);
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, orderDetailProvider(id)), "sales.order|" + id,
          [api, id](server::OutcomeCallback done) {
            api->call(kSalesModulePath, "order", Json{{"order_id", id}}, std::move(done));
          },
          [](const Json& map) { return map.is_object() ? map : Json::object(); },
          [emit, last](server::CachedValue<Json> loaded) {
            if (loaded.ok()) return emit(OrderDetail{false, std::move(loaded.value), std::nullopt});
            // A later failure leaves the order shown as it was, without a message.
            emit(OrderDetail{false, last, last ? std::nullopt : std::optional<std::string>(server::errorText(*loaded.failure))});
          },
          options);
      return shown;
    }};

// Both spellings of each closing state are accepted; any other text, an unknown state included,
// counts as open.
bool orderIsOpen(const Json& order) {
  const std::string state = jsonTextForm(member(order, "state"));
  return state != "complete" && state != "completed" && state != "cancelled" && state != "cancel";
}

bool orderIsPaid(const Json& order) { return jsonTextForm(member(order, "payment_status")) == "paid"; }

// The order's field is read as "chanel", a different key from the "channel" that the list filter
// sends. "pos" may stand anywhere in the text, while "store_app" must match whole.
bool orderOffersPaymentButtons(const Json& order) {
  if (orderIsPaid(order)) return false;
  const std::string channel = jsonTextForm(member(order, "chanel"));
  return channel.find("pos") != std::string::npos || channel == "store_app";
}

// Extra values are written last and win: id "7" with {"order_id": "9"} sends "9". An extra that is
// not an object adds nothing.
Json orderActionParams(const std::string& orderId, const Json& extra) {
  Json params{{"order_id", orderId}};
  if (extra.is_object()) {
    for (const auto& [name, value] : extra.items()) params[name] = value;
  }
  return params;
}

std::vector<HolderOverride> ordersAccountLocals() { return {keepLocal(ordersFilterProvider)}; }

}  // namespace qv::sales
