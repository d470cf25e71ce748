// What the cart panel computes without a window: the totals, the checks before a checkout, the
// order payload handed to the offline queue, the provisional bill of an order kept on this
// machine, and the price re-check's request and its update of the cart.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_stock_levels.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// The checkout form of the cart panel, every text as typed.
struct CheckoutForm {
  std::string customerName;
  std::string customerPhone;
  std::string note;
  std::string discount;
  std::string deliveryAddress;
  std::string invoiceCompany;
  std::string invoiceTaxCode;
  std::string invoiceAddress;
  std::string invoiceEmail;
  bool wantsInvoice = false;
  bool wantsDelivery = false;
  bool customerPaid = true;
  std::string paymentMethod = "cash";
};

struct CartTotals {
  Decimal subtotal;
  Decimal discountPercent;
  Decimal total;
};

// "12,5" reads 12.5; blanks around are ignored; empty or not a number reads 0.
Decimal discountPercentOf(const std::string& text);
// The sum of the line amounts, less the percent.
CartTotals cartTotals(const std::vector<CartLine>& lines, const std::string& discountText);

// The payment chips in their order: "cod" only for an order or a delivery.
std::vector<std::string> offeredPaymentMethods(SaleMode mode, bool wantsDelivery);
// The chip's text (translated, "COD" as it is).
std::string paymentChipLabel(const std::string& code);
// The method in force: one that is not offered falls back to "cash".
std::string effectivePaymentMethod(const CheckoutForm& form, SaleMode mode);

// The first reason the checkout cannot start, translated; none when it may.
std::optional<std::string> checkoutProblem(const std::vector<CartLine>& lines, SaleMode mode,
                                           const std::optional<std::string>& storeId, const CheckoutForm& form);

// The order for the queue as (key, value) pairs in the order the server documents them; items
// are one JSON text.
using OrderedFields = std::vector<std::pair<std::string, Json>>;
OrderedFields checkoutPayloadFields(const std::vector<CartLine>& lines, SaleMode mode, const std::string& storeId,
                                    const std::string& catalogVersion, const CheckoutForm& form,
                                    const CartTotals& totals);
Json toJsonMap(const OrderedFields& fields);

// The bill of an order still waiting on this machine; createdAt is local ISO 8601 without a zone.
Json provisionalBill(const std::vector<CartLine>& lines, const std::string& storeName, const CheckoutForm& form,
                     const CartTotals& totals, const std::string& createdAt);
// The local time of epochMs as "yyyy-MM-ddTHH:mm:ss".
std::string localIsoTime(std::int64_t epochMs);

// The store's name from the summary's "pos_stores", then "warehouses"; empty when unknown.
std::string posStoreName(const std::optional<Json>& summary, const std::optional<std::string>& storeId);

// The cart header: "Đơn hàng ({length})" for an order, "Hoá đơn bán lẻ (n)" for a bill.
std::string cartTitle(SaleMode mode, std::size_t lines);

// "price_check" items, one per line in cart order.
Json priceCheckItems(const std::vector<CartLine>& lines);
// The changes worth showing: a map whose "new" is a number (or number text) above 0. A change
// that would make a line free is a broken answer, not a price.
std::vector<Json> usablePriceChanges(const Json& answer);
// "Cập nhật giá mới": every line of a changed item takes the new list price, and the new unit
// price unless the cashier had set one by hand.
std::vector<CartLine> withNewPrices(std::vector<CartLine> lines, const std::vector<Json>& changes);

// The line stock: the fresh level when the store's levels hold any product, else the catalogue's.
std::optional<Decimal> lineStockOf(const CartLine& line, const StockLevels& levels);

}  // namespace qv::sales
