// The order line editor's words and figures: an amount of dong in Vietnamese words, and how far
// a typed price lies from the list price.
#pragma once

#include <optional>
#include <string>

#include "app/sales/state/sales_decimal.h"

namespace qv::sales {

// "Một nghìn không trăm lẻ năm đồng": the amount rounded (halves away from zero), without its
// sign; "Không đồng" for 0. Amounts from 10^18 on are written as their digits and " đồng".
std::string amountInWords(Decimal amount);

// "+5.0%" or "-12.5%" when the list price is above 0 and the value lies at least 1 from it.
std::optional<std::string> priceDifferenceText(std::optional<Decimal> value, std::optional<Decimal> listPrice);

// The typed quantity: trimmed, "," read as "."; none when it is not a number.
std::optional<Decimal> typedQuantity(const std::string& text);

}  // namespace qv::sales
