/*
 * Turns the server's pick plan for one slip line into a batch choice that can be edited by hand,
 * and back into the lines to confirm. Free functions read the plan and word its shortage, while
 * LotChoice holds pairs of batch id and quantity in insertion order, seeded from the plan's
 * current allocation. FIFO splitting and ticking only compute quantities, so a caller has to store
 * them with set before total, refusal and confirmLines reflect them.
 */
#include "app/sales/state/sales_slip_lots.h"

#include <algorithm>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {


Decimal absoluteDecimal(Decimal value) { return value.negative() ? -value : value; }

}  // namespace

Decimal planNeed(const Json& plan) { return Decimal::of(member(plan, "need")); }

std::string planUnit(const Json& plan, const Json& line) {
  const Json& unit = member(plan, "unit_string");
  return unit.is_null() ? jsonTextForm(member(line, "unit")) : jsonTextForm(unit);
}

std::string lotId(const Json& lot) { return jsonTextForm(member(lot, "id")); }

Decimal lotRemaining(const Json& lot) { return Decimal::of(member(lot, "remaining")); }

Json planStockFigures(const Json& plan) {
  for (const char* key : {"stock_hints", "stock_actions"}) {
    // The first key holding an object wins, even an empty one, so figures of the two keys are not
    // mixed.
    if (const Json& figures = member(plan, key); figures.is_object()) return figures;
  }
  return Json::object();
}

std::string shortageText(const Json& plan, const std::string& unit) {
  const Json figures = planStockFigures(plan);
  const Decimal shortage = Decimal::of(member(figures, "shortage"));
  if (shortage <= Decimal()) return {};
  std::string store = jsonTextForm(member(figures, "order_store_name"));
  if (store.empty()) store = jsonTextForm(member(figures, "store_name"));
  if (store.empty()) store = "kho";
  // The warehouse's own wording, in every language.
  std::string out = "Thiếu " + formatSalesQuantity(shortage) + " " + unit + " tại " + store;
  std::string senders;
  for (const Json& sender : core::jsonMapList(member(figures, "transfer_stores"))) {
    const Json& name = member(sender, "store_name");
    senders += (senders.empty() ? "" : ", ") + (name.is_null() ? jsonTextForm(member(sender, "name")) : jsonTextForm(name));
  }
  // A possible transfer comes first: when sender stores are listed, the import note is left out
  // even if import_needed is true.
  if (!senders.empty()) return out + " — có thể chuyển từ " + senders;
  if (isTrue(member(figures, "import_needed"))) return out + " — cần nhập thêm";
  return out;
}

std::string lotFieldText(Decimal quantity) { return quantity.isZero() ? std::string() : formatSalesQuantity(quantity); }

Decimal typedLotQuantity(const std::string& typed, Decimal remaining) {
  std::string dotted = typed;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  const Decimal read = Decimal::parse(dotted).value_or(Decimal());
  return read > remaining ? remaining : read;
}

LotChoice LotChoice::fromPlan(const Json& plan) {
  LotChoice choice;
  for (const Json& entry : core::jsonMapList(member(plan, "current_lines"))) {
    // Going through set means a batch listed twice ends with its later quantity, not the sum.
    choice.set(jsonTextForm(member(entry, "lot_id")), Decimal::of(member(entry, "qty")));
  }
  return choice;
}

void LotChoice::set(const std::string& lotId, Decimal quantity) {
  for (auto& [id, chosen] : entries_) {
    if (id == lotId) {
      chosen = quantity;
      return;
    }
  }
  entries_.emplace_back(lotId, quantity);
}

Decimal LotChoice::quantityOf(const std::string& lotId) const {
  for (const auto& [id, chosen] : entries_) {
    if (id == lotId) return chosen;
  }
  return Decimal();
}

Decimal LotChoice::total() const {
  Decimal sum;
  for (const auto& entry : entries_) sum += entry.second;
  return sum;
}

std::vector<std::pair<std::string, Decimal>> LotChoice::fifoSplit(Decimal need, const Json& lots) {
  std::vector<std::pair<std::string, Decimal>> takes;
  Decimal left = need;
  for (const Json& lot : core::jsonMapList(lots)) {
    const Decimal remaining = lotRemaining(lot);
    // With a need of 10 and batches of 4, 3 and 8 the takes are 4, 3 and 3; a batch reached after
    // the need is met still gets an entry, at 0.
    const Decimal take = left > Decimal() ? std::min(remaining, left) : Decimal();
    takes.emplace_back(lotId(lot), take);
    left -= take;
  }
  return takes;
}

Decimal LotChoice::tickQuantity(Decimal remaining, Decimal need) const {
  const Decimal open = need - total();
  if (remaining < open) return std::max(remaining, Decimal());
  // Here the batch covers the open part: need 10 with 7 chosen gives 3, and with 12 chosen gives
  // 0. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return std::clamp(open, Decimal(), std::max(remaining, Decimal()));
}

Json LotChoice::confirmLines() const {
  Json lines = Json::array();
  for (const auto& [id, chosen] : entries_) {
    if (chosen > Decimal()) lines.push_back({{"lot_id", id}, {"qty", chosen.json()}});
  }
  return lines;
}

std::optional<std::string> LotChoice::refusal(Decimal need, const std::string& unit) const {
  if (confirmLines().empty()) return core::translateText("Chọn ít nhất một lô");
  // Only exceeding the need is refused; picking less passes. For a need of 10, a total of 10.001
  // is accepted and 10.002 is not.
  if (total() > need + kOverPickTolerance) {
    return core::translateText("Đang chọn vượt nhu cầu ({p} / {p2} {unit})",
                               {{"p", formatSalesQuantity(total())}, {"p2", formatSalesQuantity(need)}, {"unit", unit}});
  }
  return std::nullopt;
}

// The comparison is strict, so a total off by exactly the tolerance does not count as met.
bool LotChoice::meets(Decimal need) const { return absoluteDecimal(total() - need) < kOverPickTolerance; }

}  // namespace qv::sales
