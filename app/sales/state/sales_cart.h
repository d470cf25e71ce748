// The point of sale's cart: its lines, the packing each line's item carries, and every
// figure the cart, the bill and the order take from a line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_decimal.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// A retail bill at the counter, or an order taken for a customer.
enum class SaleMode { pos, order };
inline const StateHolder<SaleMode> saleModeProvider{"saleModeProvider", SaleMode::pos};

struct CutPiece {
  Decimal pieces;
  Decimal length;  // in the measure unit
  Json toMap() const { return {{"pieces", pieces.json()}, {"length", length.json()}}; }
  bool operator==(const CutPiece&) const = default;
};

// The item's "sale_spec", read each time it is needed.
struct SaleSpec {
  std::string specProfile = "simple";
  std::string stockBasis = "piece";  // "piece" or "measure"
  bool canCutPlan = false;
  bool allowDecimal = false;
  Decimal packQuantity;  // length of one stock piece in the measure unit
  Decimal packWeight;    // kg per sale unit
  Decimal kgPerMeasure;
  std::string saleUnit = "SP";
  std::string measureUnit = "m";
  std::string unitConversionLabel;

  bool hasWeight() const { return kgPerMeasure > Decimal() || packWeight > Decimal(); }
};
SaleSpec saleSpecOf(const Json& item);

struct LineFigures {
  Decimal quantity;     // sale units to sell
  Decimal totalLength;  // of the cut pieces, 4 decimals
  Decimal weightKg;
  Decimal amount;  // not rounded: amounts are rounded where written
  Decimal leftover;
  Decimal pricePerKg;
};

struct CartLine {
  Json item = Json::object();
  std::optional<Json> parent;
  Decimal quantity;
  Decimal unitPrice;
  Decimal listPrice;
  std::vector<CutPiece> cutPieces;
  bool pricedByWeight = false;
  Decimal pricePerKg;
  std::map<std::string, std::int64_t> boxSelections;  // variant id -> boxes

  // quantity 1 at the item's "price", list price the same.
  static CartLine of(const Json& item, std::optional<Json> parent = std::nullopt);

  std::string id() const;  // the item's "id" as text
  SaleSpec spec() const { return saleSpecOf(item); }
  LineFigures figures() const;
  Decimal boxUnits() const;
  std::string displayName() const;
  std::optional<Decimal> catalogStock() const;
  std::string stockUnit() const;
  bool isOverStock(std::optional<Decimal> stock) const;
  std::string unitText() const;
  std::string summaryText() const;
  bool allowsDecimal() const;
  Json toOrderItem() const;
  // Lines are values: a copy is an independent line.
  CartLine copy() const { return *this; }

  bool operator==(const CartLine&) const = default;
};

// The cart of the open account, in the order the lines were added.
inline const StateHolder<std::vector<CartLine>> posCartProvider{"posCartProvider", {}};

// One more unit of the item: its line grows by 1, or a new line at quantity 1 is appended.
void cartAdd(Scope& scope, const Json& item, const std::optional<Json>& parent = std::nullopt);
// Replaces the first line of the same item id, or appends line.
void cartPutLine(Scope& scope, const CartLine& line);
void cartClear(Scope& scope);
// Every line of productId takes quantity; 0 or less removes them.
void cartSetQuantity(Scope& scope, const std::string& productId, Decimal quantity);
void cartRemove(Scope& scope, const std::string& productId);
// Every line of productId takes price (no lower bound).
void cartSetUnitPrice(Scope& scope, const std::string& productId, Decimal price);

}  // namespace qv::sales
