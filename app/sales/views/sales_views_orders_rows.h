// The rows of the orders tab: a state chip with its count, a server order of the list, and an
// order still waiting on this machine.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_local_store.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// Wider than this an order row lays its store, seller and time out in columns of their own.
inline constexpr int kOrderRowWideAbove = 640;

Gtk::Widget* buildOrderStateChip(const std::string& label, Decimal count, const ui::AppColor& colour, bool selected,
                                 std::function<void()> onTap);

// The muted line under the order code: customer, phone and, on narrow rows, the time; "Khách lẻ"
// when none of them is there.
std::string orderRowSubLine(const Json& order, bool wide);
// "payment_label", and " · đã thu" once collected.
std::string orderRowPaymentText(const Json& order);

Gtk::Widget* buildOrderListRow(const Json& order, const std::optional<Json>& summary, bool selected,
                               std::function<void()> onTap);

// The lines a queued order shows: what it is, its status, and when and where it was made.
struct QueuedOrderTexts {
  std::string title;
  std::string status;
  bool refused = false;
  std::string made;
};
QueuedOrderTexts queuedOrderTexts(const OfflineOrderEntry& entry);

Gtk::Widget* buildQueuedOrderRow(const OfflineOrderEntry& entry, std::function<void()> onRetry,
                                 std::function<void()> onDiscard);

// Asks before a queued order is dropped; "Bỏ đơn" stays disabled while the order is being sent.
// Only a confirmed answer discards it.
void confirmDiscardQueuedOrder(Gtk::Widget& from, Scope& scope, const std::string& clientId);

}  // namespace qv::sales
