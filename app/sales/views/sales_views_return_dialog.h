// Taking goods back from a customer: how much of each order line comes back, the store that takes
// it in, the refund and its method, and one "create_return" per dialog that the server books at
// once (a warehouse receipt and the refund on the order).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sales/state/sales_decimal.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// A typed refund as both the summary and the send read it: every "." and "," taken out first,
// so "1.500.000" is 1500000 and "1,5" never reads as one amount on screen and another on the wire.
Decimal readRefundAmount(const std::string& text);

// The stores that can take goods back, as (id, name): the point of sale's store choice
// (the summary's "pos_stores", then its "warehouses").
using StoreOptions = std::vector<std::pair<std::string, std::string>>;

// What the dialog holds while it is open; no window needed.
struct ReturnDraft {
  explicit ReturnDraft(Json order, std::string returnId);

  Json order;
  std::vector<Json> lines;
  std::map<std::string, Decimal> chosen;
  std::optional<std::string> storeId;
  std::string method = "cash";
  std::string amount;
  std::string moneyNote;
  std::string reason;
  std::string note;
  bool amountByHand = false;
  // Made once, so a retry after a failure names the same return.
  std::string returnId;

  static Decimal returnable(const Json& line);
  Decimal chosenOf(const Json& line) const;
  Decimal returnValue() const;
  Decimal paidAmount() const;
  // Clamps value to 0 .. returnable and, until the amount was typed by hand, fills the refund
  // with the value (no more than what was paid, when something was).
  void setLineQuantity(const Json& line, Decimal value);
  // An unknown store gives way to the first listed one.
  void settleStore(const StoreOptions& stores);
  std::string summary(const StoreOptions& stores) const;
  // The "create_return" parameters, or the text that says what is missing.
  struct Checked {
    std::optional<Json> parameters;
    std::string error;
  };
  Checked check() const;
};

// The refund methods in display order: code and Vietnamese label.
const std::vector<std::pair<std::string, std::string>>& refundMethods();

// One line of the dialog: what was sold and returned, and the quantity to take back.
class ReturnLineRow : public Gtk::Box {
 public:
  ReturnLineRow(const Json& line, Decimal returnable, Decimal chosen, std::function<void(Decimal)> onQuantity);
};

// Opens the dialog over from's window for order (the server's "order" answer); done runs after a
// return was created.
void showReturnDialog(Gtk::Widget& from, Scope& scope, const Json& order, std::function<void()> done);

}  // namespace qv::sales
