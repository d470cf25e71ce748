/*
 * Pairs the state name from orderStateName with a colour found by exact match of the code in a
 * fixed table, so a code without a row, the empty one included, keeps ui::orderState::other.
 */
#include "app/sales/views/sales_views_order_state.h"

#include "app/sales/state/sales_format.h"

namespace qv::sales {

namespace {

struct StateColour {
  const char* code;
  ui::AppColor colour;
};

constexpr StateColour kStateColours[] = {
    {"pending", ui::orderState::pending},
    {"confirmed", ui::orderState::confirmed},
    {"not_print_delivery", ui::orderState::notPrintDelivery},
    {"print_delivery", ui::orderState::printDelivery},
    {"on_delivery", ui::orderState::onDelivery},
    {"complete", ui::orderState::complete},
    {"cancelled", ui::orderState::cancelled},
    {"preorder", ui::orderState::preorder},
};

}  // namespace

OrderStateLabel orderStateLabel(const std::optional<Json>& summary, const std::string& code,
                                const std::optional<std::string>& name) {
  OrderStateLabel shown{orderStateName(summary, code, name), ui::orderState::other};
  // No code appears twice, so running on after a match changes nothing; with a duplicate, the
  // later row would win.
  for (const StateColour& row : kStateColours) {
    if (code == row.code) shown.colour = row.colour;
  }
  return shown;
}

}  // namespace qv::sales
