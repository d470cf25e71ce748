// The cart's lines and their figures: cut plans, boxes, weights, the order item sent, and the
// cart operations with the view state they share the account's container with.
#include <gtest/gtest.h>

#include <string>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_view_state.h"

namespace qv::sales {
namespace {

// The parse result is dereferenced unchecked, so pass only literals that parse as a decimal.
Decimal cartDec(const char* text) { return *Decimal::parse(text); }

// Each pair is a count and a length, both as text so that values such as 3.2 stay exact decimals.
CartLine cutLine(const char* saleSpec, std::vector<std::pair<const char*, const char*>> pieces) {
  CartLine line = CartLine::of(Json{{"id", 7}, {"name", "Thép hộp"}, {"price", 100000}, {"sale_spec", Json::parse(saleSpec)}});
  for (auto [count, length] : pieces) line.cutPieces.push_back({cartDec(count), cartDec(length)});
  return line;
}

TEST(SalesCart, CutPlansNeedWholeStockPiecesAndLeaveTheRest) {
  struct Case {
    const char* spec;
    std::vector<std::pair<const char*, const char*>> pieces;
    // The sum of count times length; a piece whose count or length is zero adds nothing.
    const char* total;
    // Stock pieces to sell, rounded up: 12.5 out of pieces of 6 needs 3. The 2.1 out of 0.7 case
    // must give exactly 3, where binary doubles would land just above 3 and round up to 4. On the
    // measure basis this is the length itself, 6.4.
    const char* quantity;
    // What remains of the stock pieces taken: 3 × 6 − 12.5 = 5.5. Nothing remains when stock is
    // sold by measure.
    const char* leftover;
  } cases[] = {
      {R"({"pack_qty": 6})", {{"2", "3"}, {"1", "6"}}, "12", "2", "0"},
      {R"({"pack_qty": 6})", {{"2", "3.2"}}, "6.4", "2", "5.6"},
      {R"({"pack_qty": 6})", {{"1", "12.5"}}, "12.5", "3", "5.5"},
      {R"({"pack_qty": "0.7"})", {{"1", "2.1"}}, "2.1", "3", "0"},
      {R"({"pack_qty": 6, "stock_basis": "measure"})", {{"2", "3.2"}}, "6.4", "6.4", "0"},
      {R"({"pack_qty": 6})", {{"0", "3"}, {"2", "0"}}, "0", "1", "0"},
  };
  for (const Case& c : cases) {
    const LineFigures f = cutLine(c.spec, c.pieces).figures();
    EXPECT_EQ(f.totalLength.text(), c.total) << c.spec;
    EXPECT_EQ(f.quantity.text(), c.quantity) << c.spec;
    EXPECT_EQ(f.leftover.text(), c.leftover) << c.spec;
  }
  // The plan needs 2 × 3.5 = 7 m, so 6.9 in stock is too little and exactly 7 is enough. An
  // unknown stock does not count as exceeded.
  CartLine measured = cutLine(R"({"stock_basis": "measure"})", {{"2", "3.5"}});
  EXPECT_TRUE(measured.isOverStock(cartDec("6.9")));
  EXPECT_FALSE(measured.isOverStock(cartDec("7")));
  EXPECT_FALSE(measured.isOverStock(std::nullopt));
  EXPECT_EQ(measured.stockUnit(), "m");
}

TEST(SalesCart, SummariesNameCutsBoxesAndWeight) {
  CartLine cuts = cutLine(R"({"measure_unit": "m"})", {{"3", "2.5"}, {"1", "1.2"}});
  EXPECT_EQ(cuts.summaryText(), "3×2.5 + 1×1.2 = 8.7 m");

  // The summary rounds 2.46 kg to 2.5, but the amount uses the full weight. 50000 / 2.46 has no
  // short decimal form, yet multiplying back must give exactly 50000.
  CartLine weighed = CartLine::of(Json{{"id", 3}, {"price", 50000}, {"sale_spec", {{"pack_weight", "2.46"}}}});
  weighed.pricedByWeight = true;
  EXPECT_EQ(weighed.summaryText(), "tính theo 2.5 kg");
  EXPECT_EQ(weighed.figures().amount, cartDec("50000"));  // the derived price per kg times the weight

  CartLine plain = CartLine::of(Json{{"id", 4}, {"price", 1000}});
  EXPECT_EQ(plain.summaryText(), "");
}

TEST(SalesCart, BoxesCountUnitsAndGoOutAsSelections) {
  // units_per_box comes as a number and as text, and the list holds a stray string; all of it must
  // be read without failing.
  const Json item = Json::parse(R"({"id": "b1", "name": "Ốc vít", "price": "1500", "box_variants": [
      {"variant_id": 11, "variant_name": "Hộp 12", "units_per_box": 12},
      {"variant_id": 12, "variant_name": "Hộp 24", "units_per_box": "24"}, "noise"]})");
  CartLine line = CartLine::of(item);
  // Keys are variant ids as text, values are box counts: 1 × 12 + 2 × 24 = 60 units, and 60 × 1500
  // = 90000.
  line.boxSelections = {{"11", 1}, {"12", 2}};
  EXPECT_EQ(line.boxUnits().text(), "60");
  EXPECT_EQ(line.figures().quantity.text(), "60");
  EXPECT_EQ(line.figures().amount.text(), "90000");
  EXPECT_EQ(line.summaryText(), "1 × Hộp 12, 2 × Hộp 24");
  const Json order = line.toOrderItem();
  EXPECT_EQ(order["order_by_box"], true);
  // Comparing the dumped text also pins the types: the variant id goes out as text though the item
  // had a number, and the box count stays a number.
  EXPECT_EQ(order["box_selections"].dump(),
            R"([{"box_qty":1,"variant_id":"11","variant_name":"Hộp 12"},{"box_qty":2,"variant_id":"12","variant_name":"Hộp 24"}])");

  // A selection of zero boxes is left out, but the key is still sent, with an empty list.
  line.boxSelections = {{"11", 0}};
  EXPECT_EQ(line.toOrderItem()["box_selections"], Json::array());
}

TEST(SalesCart, OrderItemsCarryTheLineInShortestNumbers) {
  // The second cut has a count of zero, so it must not reach the cut plan sent below.
  CartLine cuts = cutLine(R"({"pack_qty": 6})", {{"2", "2.5"}, {"0", "1"}});
  cuts.unitPrice = cartDec("12500.5");
  const Json order = cuts.toOrderItem();
  EXPECT_EQ(order["product_id"], "7");
  EXPECT_EQ(order["line_key"], "7");
  EXPECT_EQ(order["sku"], "");
  EXPECT_EQ(order["use_cut_plan"], true);
  EXPECT_EQ(order["cut_plan"].dump(), R"([{"length":2.5,"pieces":2}])");
  // The changed unit price goes out as the price, while list_price keeps the catalogue's 100000.
  EXPECT_EQ(order["price"].dump(), "12500.5");
  EXPECT_EQ(order["list_price"].dump(), "100000");
  EXPECT_EQ(order["price_basis"], "piece");
  EXPECT_FALSE(order.contains("price_per_kg"));

  // Without a pack weight no price per kg can be derived: the line still says it is priced by
  // weight, but the key is left out and the amount is zero.
  CartLine weighed = CartLine::of(Json{{"id", 3}, {"price", 0}});
  weighed.pricedByWeight = true;
  EXPECT_EQ(weighed.toOrderItem()["price_basis"], "weight");
  EXPECT_FALSE(weighed.toOrderItem().contains("price_per_kg"));
  EXPECT_EQ(weighed.figures().amount, Decimal());

  // The second argument supplies the name and unit the variant itself lacks; the label is trimmed
  // before it is joined on.
  CartLine variant = CartLine::of(Json{{"id", 9}, {"attributes_label", " Đỏ / L "}}, Json{{"name", "Áo thun"}, {"unit_string", "cái"}});
  EXPECT_EQ(variant.displayName(), "Áo thun · Đỏ / L");
  EXPECT_EQ(variant.unitText(), "cái");
  EXPECT_EQ(variant.catalogStock(), std::nullopt);
}

TEST(SalesCart, OperationsActOnEveryLineOfAnIdAndKeepTheOrder) {
  Scope scope;
  cartAdd(scope, Json{{"id", 1}, {"price", 1000}});
  cartAdd(scope, Json{{"id", "2"}, {"price", "2500"}});
  // Adding an id already in the cart raises its quantity to 2 and keeps the first price of 1000,
  // ignoring 9999.
  cartAdd(scope, Json{{"id", 1}, {"price", 9999}});
  auto lines = scope.read(posCartProvider);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].quantity.text(), "2");
  EXPECT_EQ(lines[0].unitPrice.text(), "1000");

  // A negative price is stored as given; this operation does not limit it.
  cartSetUnitPrice(scope, "2", cartDec("-5"));
  cartSetQuantity(scope, "1", cartDec("3.5"));
  lines = scope.read(posCartProvider);
  EXPECT_EQ(lines[0].id(), "1");
  EXPECT_EQ(lines[0].quantity.text(), "3.5");
  EXPECT_EQ(lines[1].unitPrice.text(), "-5");

  CartLine replaced = lines[1].copy();
  replaced.quantity = cartDec("4");
  cartPutLine(scope, replaced);
  EXPECT_EQ(scope.read(posCartProvider)[1].quantity.text(), "4");
  // lines was read before the replacement, so it also shows that a list already read does not
  // change under its reader.
  EXPECT_EQ(lines[1].quantity.text(), "1");  // the copy left the old line alone

  // Setting a quantity of zero removes the line instead of keeping it at zero.
  cartSetQuantity(scope, "1", Decimal());
  ASSERT_EQ(scope.read(posCartProvider).size(), 1u);
  EXPECT_EQ(scope.read(posCartProvider)[0].id(), "2");
  cartClear(scope);
  EXPECT_TRUE(scope.read(posCartProvider).empty());

  openSalesOrder(scope, "42");
  EXPECT_EQ(scope.read(salesSelectedOrderProvider), "42");
  EXPECT_EQ(scope.read(salesViewProvider), SalesView::orders);
}

TEST(SalesViewState, EachAccountStartsAtTheDashboardWithAnEmptyCart) {
  Scope root;
  {
    // This scope ends at the closing brace. The next one has the same root, so a value that had
    // been written through to the root would show up there as something other than the default.
    Scope account(root, salesAccountLocals());
    account.set(salesViewProvider, SalesView::stock);
    cartAdd(account, Json{{"id", 1}});
    account.set(saleModeProvider, SaleMode::order);
  }
  Scope next(root, salesAccountLocals());
  EXPECT_EQ(next.read(salesViewProvider), SalesView::dashboard);
  EXPECT_EQ(next.read(salesSelectedOrderProvider), std::nullopt);
  EXPECT_TRUE(next.read(posCartProvider).empty());
  EXPECT_EQ(next.read(saleModeProvider), SaleMode::pos);
}

}  // namespace
}  // namespace qv::sales
