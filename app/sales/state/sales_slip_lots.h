// The batch choice of one slip line: how much leaves each batch, spread by hand or first in,
// first out, and what is sent once the warehouse confirms it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sales/state/sales_decimal.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// A pick may go over the need by this much (rounding of cut lengths and weights).
inline constexpr Decimal kOverPickTolerance = Decimal::fromUnits(Decimal::kScale / 1000);

// The plan's "need".
Decimal planNeed(const Json& plan);
// The plan's "unit_string", else the line's "unit".
std::string planUnit(const Json& plan, const Json& line);
// A plan batch's "id" as text and its "remaining" (0 when missing or not a number).
std::string lotId(const Json& lot);
Decimal lotRemaining(const Json& lot);
// The stock figures: "stock_hints", else "stock_actions", else an empty map.
Json planStockFigures(const Json& plan);
// The red box's text when "shortage" is above 0; empty otherwise.
std::string shortageText(const Json& plan, const std::string& unit);
// A batch field's text for a quantity: empty for 0.
std::string lotFieldText(Decimal quantity);
// A typed field: "," read as ".", 0 when it is not a number, at most remaining.
Decimal typedLotQuantity(const std::string& typed, Decimal remaining);

class LotChoice {
 public:
  // The server's current allocation of the plan ("current_lines"), entries at 0 included.
  static LotChoice fromPlan(const Json& plan);

  // Stores quantity for the batch; a batch already chosen keeps its place.
  void set(const std::string& lotId, Decimal quantity);
  Decimal quantityOf(const std::string& lotId) const;
  Decimal total() const;
  const std::vector<std::pair<std::string, Decimal>>& entries() const { return entries_; }

  // The quantities "Chia FIFO" gives the plan's batches, in their order: each full until need is
  // met, the rest 0.
  static std::vector<std::pair<std::string, Decimal>> fifoSplit(Decimal need, const Json& lots);
  // What ticking a batch with remaining gives, with the total chosen now.
  Decimal tickQuantity(Decimal remaining, Decimal need) const;

  // "lines" of "confirm_pick": every batch above 0, in order, {"lot_id", "qty"} as a number.
  Json confirmLines() const;
  // Why the choice cannot be sent for need; none when it can.
  std::optional<std::string> refusal(Decimal need, const std::string& unit) const;
  // Whether the total meets need within the tolerance (shown in green).
  bool meets(Decimal need) const;

 private:
  std::vector<std::pair<std::string, Decimal>> entries_;
};

}  // namespace qv::sales
