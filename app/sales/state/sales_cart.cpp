/*
 * Turns catalogue items held as JSON into cart lines, prices them and writes them out as order
 * items. A line stores what was chosen (quantity, cuts, boxes, prices) and works out its packing
 * through spec() and its totals through figures() on each call, so a changed field needs no
 * recalculation step. The stock check, the summary and the order item all start from figures().
 * The cart functions copy the line list out of posCartProvider, change the copy and set it back,
 * matching lines by item id.
 */
#include "app/sales/state/sales_cart.h"

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

std::string textOrEmpty(const Json& value) { return jsonTextForm(value); }

// Pieces and length both above 0.
bool counts(const CutPiece& piece) { return piece.pieces > Decimal() && piece.length > Decimal(); }

}  // namespace

SaleSpec saleSpecOf(const Json& item) {
  SaleSpec spec;
  const Json& map = member(item, "sale_spec");
  const bool present = map.is_object();
  if (present) {
    if (const Json& v = member(map, "spec_profile"); !v.is_null()) spec.specProfile = textOrEmpty(v);
    if (const Json& v = member(map, "stock_basis"); !v.is_null()) spec.stockBasis = textOrEmpty(v);
    spec.packQuantity = Decimal::of(member(map, "pack_qty"));
    spec.packWeight = Decimal::of(member(map, "pack_weight"));
    spec.kgPerMeasure = Decimal::of(member(map, "kg_per_measure"));
    // A blank measure_unit keeps the default "m". spec_profile and stock_basis are tested for null
    // alone, so an empty string there replaces their defaults.
    if (const Json& v = member(map, "measure_unit"); !textOrEmpty(v).empty()) spec.measureUnit = textOrEmpty(v);
    spec.unitConversionLabel = textOrEmpty(member(map, "unit_conversion_label"));
  }
  // Outside the present check, so an item without a sale_spec object can still turn these on, and
  // name its unit, through its own top-level fields.
  spec.canCutPlan = isTrue(member(map, "can_cut_plan")) || isTrue(member(item, "can_cut_plan"));
  spec.allowDecimal = isTrue(member(map, "allow_decimal")) || isTrue(member(item, "allows_decimal"));
  if (const Json& v = member(map, "sale_unit"); !v.is_null()) {
    spec.saleUnit = textOrEmpty(v);
  } else if (const Json& unit = member(item, "unit_string"); !unit.is_null()) {
    spec.saleUnit = textOrEmpty(unit);
  }
  return spec;
}

CartLine CartLine::of(const Json& item, std::optional<Json> parent) {
  CartLine line;
  line.item = item;
  line.parent = std::move(parent);
  line.quantity = Decimal::whole(1);
  line.unitPrice = Decimal::of(member(item, "price"));
  line.listPrice = line.unitPrice;
  return line;
}

std::string CartLine::id() const { return textOrEmpty(member(item, "id")); }

// Walks the item's variants, not the selections, so a selection whose variant the item doesn't
// list adds nothing. 2 boxes of 12 and 1 box of 6 give 30 units.
Decimal CartLine::boxUnits() const {
  Decimal units;
  for (const Json& entry : core::jsonMapList(member(item, "box_variants"))) {
    auto chosen = boxSelections.find(textOrEmpty(member(entry, "variant_id")));
    if (chosen == boxSelections.end()) continue;
    units += Decimal::whole(chosen->second) * Decimal::of(member(entry, "units_per_box"));
  }
  return units;
}

// The steps build on each other: quantity comes from the boxes or the line, a cut length then
// overrides it, the weight may use that quantity, and the amount needs both. Moving a step up
// would make it read figures that are still zero or not final.
LineFigures CartLine::figures() const {
  const SaleSpec s = spec();
  LineFigures f;
  // Being non-empty is what counts: once boxSelections has an entry, the line's own quantity is
  // ignored here, even if the boxes add up to 0.
  f.quantity = boxSelections.empty() ? quantity : boxUnits();
  Decimal length;
  for (const CutPiece& piece : cutPieces) {
    if (counts(piece)) length += piece.pieces * piece.length;
  }
  f.totalLength = length.roundedTo(4);
  const Decimal a = f.totalLength;
  const Decimal zero;
  if (a > zero) {
    // Exact decimals need no allowance for a quotient a hair above a whole count: 2.1 m of 0.7 m
    // pieces is exactly 3 pieces.
    f.quantity = s.stockBasis == "piece" && s.packQuantity > zero ? (a / s.packQuantity).ceil() : a;
  }
  if (pricedByWeight) {
    // Weight per measure unit comes first, as it follows the exact cut length: 7.5 m at 2 kg per
    // metre is 15 kg. Without it the weight is that of the sale units, which for cuts from piece
    // stock means the rounded-up pieces.
    if (a > zero && s.kgPerMeasure > zero) {
      f.weightKg = a * s.kgPerMeasure;
    } else if (s.packWeight > zero && f.quantity > zero) {
      f.weightKg = f.quantity * s.packWeight;
    }
  }
  f.pricePerKg = pricePerKg;
  // With no price per kg on the line, one is derived from the unit price: 100000 for a 20 kg pack
  // gives 5000 per kg. The packWeight test also keeps the division away from zero.
  if (pricedByWeight && pricePerKg <= zero && s.packWeight > zero && unitPrice > zero) {
    f.pricePerKg = unitPrice / s.packWeight;
  }
  // A line priced by weight that lacks a weight or a price per kg falls through to unit price
  // times quantity. If that has a zero factor too, the amount stays 0.
  if (pricedByWeight && f.pricePerKg > zero && f.weightKg > zero) {
    f.amount = f.pricePerKg * f.weightKg;
  } else if (unitPrice > zero && f.quantity > zero) {
    f.amount = unitPrice * f.quantity;
  }
  if (a > zero && s.stockBasis == "piece" && s.packQuantity > zero && f.quantity > zero) {
    // What remains of the opened pieces: 2 pieces of 6 m less 7.5 m cut leaves 4.5 m.
    const Decimal left = f.quantity * s.packQuantity - a;
    if (left > zero) f.leftover = left;
  }
  return f;
}

// A line with a parent is a variant: it shows the parent's name followed by its own attributes
// label, and its own "name" is not used.
std::string CartLine::displayName() const {
  if (!parent) return textOrEmpty(member(item, "name"));
  std::string name = textOrEmpty(member(*parent, "name"));
  const std::string label = trimmedText(textOrEmpty(member(item, "attributes_label")));
  if (!label.empty()) name += " · " + label;
  return name;
}

// Nullopt means the item states no stock, which isOverStock treats differently from a stock of 0.
std::optional<Decimal> CartLine::catalogStock() const {
  const Json& stock = member(item, "stock");
  if (stock.is_null()) return std::nullopt;
  return Decimal::of(stock);
}

std::string CartLine::stockUnit() const {
  const SaleSpec s = spec();
  return s.stockBasis == "measure" ? s.measureUnit : s.saleUnit;
}

// Unknown stock is not over, and neither is selling exactly what is left: 5 of 5 returns false.
bool CartLine::isOverStock(std::optional<Decimal> stock) const {
  if (!stock) return false;
  const LineFigures f = figures();
  if (spec().stockBasis == "measure" && f.totalLength > Decimal()) return f.totalLength > *stock;
  return f.quantity > *stock;
}

std::string CartLine::unitText() const {
  // The first field that isn't null wins, even if its text is empty; the parent is asked when both
  // are null.
  for (const Json* source : {&member(item, "unit_string"), &member(item, "unit")}) {
    if (!source->is_null()) return textOrEmpty(*source);
  }
  if (parent) return textOrEmpty(member(*parent, "unit_string"));
  return "";
}

bool CartLine::allowsDecimal() const { return spec().allowDecimal || (parent && isTrue(member(*parent, "allows_decimal"))); }

// Joins up to three parts in a fixed order: cuts, boxes, weight. Cuts of 2×3 and 1×4 read as "2×3
// + 1×4 = 10 m".
std::string CartLine::summaryText() const {
  std::vector<std::string> parts;
  const LineFigures f = figures();
  if (!cutPieces.empty() && f.totalLength > Decimal()) {
    std::string cuts;
    for (const CutPiece& piece : cutPieces) {
      if (!cuts.empty()) cuts += " + ";
      cuts += formatSalesQuantity(piece.pieces) + "×" + formatSalesQuantity(piece.length);
    }
    parts.push_back(cuts + " = " + formatSalesQuantity(f.totalLength) + " " + spec().measureUnit);
  }
  if (!boxSelections.empty()) {
    std::string boxes;
    for (const Json& entry : core::jsonMapList(member(item, "box_variants"))) {
      auto chosen = boxSelections.find(textOrEmpty(member(entry, "variant_id")));
      if (chosen == boxSelections.end() || chosen->second <= 0) continue;
      if (!boxes.empty()) boxes += ", ";
      boxes += std::to_string(chosen->second) + " × " + textOrEmpty(member(entry, "variant_name"));
    }
    parts.push_back(boxes);
  }
  if (pricedByWeight && f.weightKg > Decimal()) {
    parts.push_back(core::translateText("tính theo {p} kg", {{"p", formatSalesQuantity(f.weightKg.roundedTo(1))}}));
  }
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

Json CartLine::toOrderItem() const {
  const LineFigures f = figures();
  Json order = Json::object();
  order["product_id"] = id();
  order["line_key"] = id();
  order["name"] = displayName();
  order["sku"] = textOrEmpty(member(item, "sku"));
  order["price"] = unitPrice.json();
  order["list_price"] = listPrice.json();
  // Taken from the figures, not from the line's quantity field, which boxes or cuts may have
  // overridden.
  order["quantity"] = f.quantity.json();
  order["unit"] = unitText();
  order["stock_basis"] = spec().stockBasis;
  if (!cutPieces.empty()) {
    order["use_cut_plan"] = true;
    Json plan = Json::array();
    for (const CutPiece& piece : cutPieces) {
      if (counts(piece)) plan.push_back(piece.toMap());
    }
    order["cut_plan"] = std::move(plan);
  }
  order["price_basis"] = pricedByWeight ? "weight" : "piece";
  // Sends the price per kg set on the line; one derived from the unit price in figures() is left
  // out.
  if (pricedByWeight && pricePerKg > Decimal()) order["price_per_kg"] = pricePerKg.json();
  if (!boxSelections.empty()) {
    order["order_by_box"] = true;
    Json boxes = Json::array();
    for (const Json& entry : core::jsonMapList(member(item, "box_variants"))) {
      const std::string variant = textOrEmpty(member(entry, "variant_id"));
      auto chosen = boxSelections.find(variant);
      if (chosen == boxSelections.end() || chosen->second <= 0) continue;
      boxes.push_back(
          {{"variant_id", variant}, {"variant_name", textOrEmpty(member(entry, "variant_name"))}, {"box_qty", chosen->second}});
    }
    order["box_selections"] = std::move(boxes);
  }
  return order;
}

// A line already in the cart keeps its stored item, parent and prices; the ones passed in are used
// just for a new line.
void cartAdd(Scope& scope, const Json& item, const std::optional<Json>& parent) {
  std::vector<CartLine> lines = scope.read(posCartProvider);
  const std::string id = textOrEmpty(member(item, "id"));
  for (CartLine& line : lines) {
    if (line.id() == id) {
      line.quantity += Decimal::whole(1);
      return scope.set(posCartProvider, std::move(lines));
    }
  }
  lines.push_back(CartLine::of(item, parent));
  scope.set(posCartProvider, std::move(lines));
}

// The replacement takes over the old line's position, so editing a line doesn't move it in the
// cart.
void cartPutLine(Scope& scope, const CartLine& line) {
  std::vector<CartLine> lines = scope.read(posCartProvider);
  for (CartLine& existing : lines) {
    if (existing.id() == line.id()) {
      existing = line;
      return scope.set(posCartProvider, std::move(lines));
    }
  }
  lines.push_back(line);
  scope.set(posCartProvider, std::move(lines));
}

void cartClear(Scope& scope) { scope.set(posCartProvider, {}); }

void cartSetQuantity(Scope& scope, const std::string& productId, Decimal quantity) {
  if (quantity <= Decimal()) return cartRemove(scope, productId);
  std::vector<CartLine> lines = scope.read(posCartProvider);
  for (CartLine& line : lines) {
    if (line.id() == productId) line.quantity = quantity;
  }
  scope.set(posCartProvider, std::move(lines));
}

void cartRemove(Scope& scope, const std::string& productId) {
  std::vector<CartLine> lines = scope.read(posCartProvider);
  std::erase_if(lines, [&](const CartLine& line) { return line.id() == productId; });
  scope.set(posCartProvider, std::move(lines));
}

// listPrice stays as it was, so the order item carries both the changed price and the list price.
void cartSetUnitPrice(Scope& scope, const std::string& productId, Decimal price) {
  std::vector<CartLine> lines = scope.read(posCartProvider);
  for (CartLine& line : lines) {
    if (line.id() == productId) line.unitPrice = price;
  }
  scope.set(posCartProvider, std::move(lines));
}

}  // namespace qv::sales
