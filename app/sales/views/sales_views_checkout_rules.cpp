/*
 * Turns cart lines and the typed checkout form into totals, a go or no-go answer, the order
 * payload and a provisional bill, and also prepares and applies price re-checks. The same discount
 * parser feeds cartTotals and checkoutProblem, so the percent that is checked is the percent that
 * is charged. checkoutPayloadFields and provisionalBill take ready totals and repeat none of the
 * checks, so checkoutProblem has to pass first, and the totals must come from the same lines and
 * form. For prices, usablePriceChanges filters the answer before withNewPrices applies it.
 */
#include "app/sales/views/sales_views_checkout_rules.h"

#include <ctime>

#include <algorithm>
#include <cstdio>

#include "app/core/core_clock_text.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

std::string trimmed(const std::string& text) { return trimmedText(text); }

}  // namespace

Decimal discountPercentOf(const std::string& text) {
  std::string dotted = trimmedText(text);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  // Text that does not parse counts as no discount, so the range check in checkoutProblem sees 0
  // for it and lets it through.
  return Decimal::parse(dotted).value_or(Decimal());
}

CartTotals cartTotals(const std::vector<CartLine>& lines, const std::string& discountText) {
  CartTotals totals;
  for (const CartLine& line : lines) totals.subtotal += line.figures().amount;
  totals.discountPercent = discountPercentOf(discountText);
  // A subtotal of 200000 at 12.5 percent loses 200000 * 12.5 / 100 = 25000 and leaves 175000. The
  // percent is not clamped here; keeping it within 0 to 100 is left to checkoutProblem.
  totals.total = totals.subtotal - totals.subtotal * totals.discountPercent / Decimal::whole(100);
  return totals;
}

std::vector<std::string> offeredPaymentMethods(SaleMode mode, bool wantsDelivery) {
  if (mode == SaleMode::order || wantsDelivery) return {"cash", "transfer", "cod", "debt"};
  return {"cash", "transfer", "debt"};
}

std::string paymentChipLabel(const std::string& code) {
  if (code == "cash") return core::translateText("Tiền mặt");
  if (code == "transfer") return core::translateText("Chuyển khoản");
  if (code == "cod") return "COD";
  if (code == "debt") return core::translateText("Công nợ");
  // An unknown code is shown as it is rather than as an empty chip.
  return code;
}

std::string effectivePaymentMethod(const CheckoutForm& form, SaleMode mode) {
  const auto offered = offeredPaymentMethods(mode, form.wantsDelivery);
  // The form can still hold "cod" after delivery was switched off on a retail bill. The stale
  // choice then counts as "cash", while the form itself is left unchanged.
  return std::find(offered.begin(), offered.end(), form.paymentMethod) == offered.end() ? "cash" : form.paymentMethod;
}

// The checks run in a fixed order and stop at the first failure, so the user sees one problem at a
// time.
std::optional<std::string> checkoutProblem(const std::vector<CartLine>& lines, SaleMode mode,
                                           const std::optional<std::string>& storeId, const CheckoutForm& form) {
  if (lines.empty()) return core::translateText("Giỏ hàng trống");
  // A missing id and an empty one both mean that no store is chosen.
  if (!storeId || storeId->empty()) return core::translateText("Chọn kho / điểm bán");
  if (mode == SaleMode::order && trimmed(form.customerPhone).empty()) {
    return core::translateText("Đơn hàng cần số điện thoại khách");
  }
  if (form.wantsDelivery && trimmed(form.deliveryAddress).empty()) return core::translateText("Nhập địa chỉ giao hàng");
  // Company and tax code are both required; the invoice address and email may stay blank and are
  // sent that way.
  if (form.wantsInvoice && (trimmed(form.invoiceCompany).empty() || trimmed(form.invoiceTaxCode).empty())) {
    return core::translateText("Xuất hoá đơn cần tên công ty và mã số thuế");
  }
  // A percent outside 0 .. 100 would make the total negative or the discount a surcharge.
  const Decimal percent = discountPercentOf(form.discount);
  // Both ends are allowed: 0 and 100 pass, 100.5 and -1 do not.
  if (percent < Decimal() || percent > Decimal::whole(100)) {
    return core::translateText("Giảm giá phải từ 0 đến 100%");
  }
  return std::nullopt;
}

// Expects a cart and form that checkoutProblem has accepted. Typed texts are trimmed here, so the
// form can keep them exactly as entered.
OrderedFields checkoutPayloadFields(const std::vector<CartLine>& lines, SaleMode mode, const std::string& storeId,
                                    const std::string& catalogVersion, const CheckoutForm& form,
                                    const CartTotals& totals) {
  Json items = Json::array();
  for (const CartLine& line : lines) items.push_back(line.toOrderItem());
  OrderedFields fields;
  fields.emplace_back("store_id", storeId);
  // The array is serialized first, so this field holds a JSON string and not a nested array.
  fields.emplace_back("items", items.dump());
  fields.emplace_back("catalog_version", catalogVersion);
  fields.emplace_back("payment_method", effectivePaymentMethod(form, mode));
  // Taken from the totals instead of being parsed again, so it matches the percent behind
  // "_total".
  fields.emplace_back("discount", totals.discountPercent.text());
  fields.emplace_back("customer_name", trimmed(form.customerName));
  fields.emplace_back("customer_phone", trimmed(form.customerPhone));
  fields.emplace_back("note", trimmed(form.note));
  fields.emplace_back("needs_delivery", form.wantsDelivery ? "1" : "0");
  fields.emplace_back("needs_invoice", form.wantsInvoice ? "1" : "0");
  // Invoice texts left in the form after the choice was switched off are not sent; the delivery
  // address below follows the same rule.
  if (form.wantsInvoice) {
    fields.emplace_back("invoice_company", trimmed(form.invoiceCompany));
    fields.emplace_back("invoice_tax_code", trimmed(form.invoiceTaxCode));
    fields.emplace_back("invoice_address", trimmed(form.invoiceAddress));
    fields.emplace_back("invoice_email", trimmed(form.invoiceEmail));
  }
  if (form.wantsDelivery) fields.emplace_back("delivery_address", trimmed(form.deliveryAddress));
  if (mode == SaleMode::order) {
    fields.emplace_back("sale_source", "store");
    fields.emplace_back("customer_paid", form.customerPaid ? "1" : "0");
  }
  fields.emplace_back("hold_fulfillment", "0");
  fields.emplace_back("_total", totals.total.json());
  return fields;
}

// A repeated key would keep its last value; checkoutPayloadFields adds each key at most once, so
// nothing is lost.
Json toJsonMap(const OrderedFields& fields) {
  Json map = Json::object();
  for (const auto& [key, value] : fields) map[key] = value;
  return map;
}

Json provisionalBill(const std::vector<CartLine>& lines, const std::string& storeName, const CheckoutForm& form,
                     const CartTotals& totals, const std::string& createdAt) {
  Json items = Json::array();
  for (const CartLine& line : lines) {
    // Computed once per line, so the quantity and the subtotal on the bill come from the same
    // figures.
    const LineFigures f = line.figures();
    items.push_back({{"name", line.displayName()},
                     {"sku", member(line.item, "sku")},
                     {"quantity", f.quantity.json()},
                     {"price", line.unitPrice.json()},
                     {"subtotal", f.amount.json()},
                     {"unit", line.spec().saleUnit}});
  }
  // "discount_value" repeats the expression used in cartTotals, so subtotal less discount gives
  // the total printed beside it. Change both together.
  return {{"uid", "Chờ đồng bộ"},
          {"store_name", storeName},
          {"customer_name", trimmed(form.customerName)},
          {"customer_phone", trimmed(form.customerPhone)},
          {"payment_method", form.paymentMethod},
          {"items", std::move(items)},
          {"subtotal", totals.subtotal.json()},
          {"discount_pct", totals.discountPercent.json()},
          {"discount_value", (totals.subtotal * totals.discountPercent / Decimal::whole(100)).json()},
          {"total", totals.total.json()},
          {"created_at", createdAt}};
}

std::string localIsoTime(std::int64_t epochMs) { return core::localTimeText(epochMs, "%Y-%m-%dT%H:%M:%S"); }

std::string posStoreName(const std::optional<Json>& summary, const std::optional<std::string>& storeId) {
  if (!summary || !storeId) return {};
  for (const char* list : {"pos_stores", "warehouses"}) {
    for (const Json& entry : core::jsonMapList(member(*summary, list))) {
      // Ids are compared in their text form, and the first match wins: a store found in both lists
      // takes its name from "pos_stores".
      if (jsonTextForm(member(entry, "id")) == *storeId) return jsonTextForm(member(entry, "name"));
    }
  }
  return {};
}

std::string cartTitle(SaleMode mode, std::size_t lines) {
  if (mode == SaleMode::order) return core::translateText("Đơn hàng ({length})", {{"length", std::to_string(lines)}});
  return "Hoá đơn bán lẻ (" + std::to_string(lines) + ")";
}

// Sends the list price, not the unit price, so a price set by hand does not look like a change of
// the catalogue.
Json priceCheckItems(const std::vector<CartLine>& lines) {
  Json items = Json::array();
  for (const CartLine& line : lines) {
    items.push_back({{"product_id", line.id()}, {"list_price", line.listPrice.json()}, {"name", line.displayName()}});
  }
  return items;
}

std::vector<Json> usablePriceChanges(const Json& answer) {
  std::vector<Json> usable;
  for (const Json& change : core::jsonMapList(member(answer, "changes"))) {
    const Json& next = member(change, "new");
    // The type test comes before get<std::string>(), which throws on a value that is not a string.
    // A "new" of 25000 passes, while null, "abc", 0 and -5 are dropped.
    const bool numeric = next.is_number() || (next.is_string() && Decimal::parse(trimmedText(next.get<std::string>())));
    if (numeric && Decimal::of(next) > Decimal()) usable.push_back(change);
  }
  return usable;
}

// Works on its own copy of the cart and returns it. The new prices are not checked again, so
// changes should have gone through usablePriceChanges.
std::vector<CartLine> withNewPrices(std::vector<CartLine> lines, const std::vector<Json>& changes) {
  for (const Json& change : changes) {
    const std::string id = jsonTextForm(member(change, "product_id"));
    const Decimal next = Decimal::of(member(change, "new"));
    for (CartLine& line : lines) {
      if (line.id() != id) continue;
      // This comparison must come before the list price is overwritten, since equal prices are the
      // sign that nobody set one by hand. With list 100 and new 120, a unit price of 100 becomes
      // 120, while one of 90 stays 90.
      if (line.unitPrice == line.listPrice) line.unitPrice = next;
      line.listPrice = next;
    }
  }
  return lines;
}

std::optional<Decimal> lineStockOf(const CartLine& line, const StockLevels& levels) {
  if (levels.levels.empty()) return line.catalogStock();
  const Json merged = withStockLevels(levels, line.item);
  const Json& stock = member(merged, "stock");
  // No stock value means unknown, which callers must keep apart from a stock of 0.
  if (stock.is_null()) return std::nullopt;
  return Decimal::of(stock);
}

}  // namespace qv::sales
