// How sales screens write money, quantities and server times, and read typed amounts back:
// "." between thousands, "," before decimals, whole dong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/sales/state/sales_decimal.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// x to a whole number; a half (within 1e-9, for representation error) goes to the even neighbour,
// anything else to the nearest.
double roundHalfEven(double x);

// "1.234.567 ₫": rounded half to even to whole dong, "-" when the amount itself is below 0 (so
// -0.4 gives "-0 ₫").
std::string formatVnd(Decimal amount);
// A server amount (a number or a number text).
std::string formatVnd(const Json& amount);

// The amount without the sign, halves away from zero: 2.5 gives "3", -1234.5 "-1.235".
std::string formatGroupedNumber(Decimal x);

// digits with "." before every group of three from the right: "1234567" gives "1.234.567".
std::string groupThousands(const std::string& digits);

// Whole numbers without a point; others with at most two decimals: 2.5, 0.25, 1.33.
std::string formatSalesQuantity(Decimal q);

// "1.234.567" gives 1234567, "12,5" 12.5; none for an empty text or one that is not a number.
std::optional<Decimal> parseVnNumber(const std::string& text);

// An ISO 8601 time as "HH:mm dd/MM/yyyy" in local time; empty when it does not read as one.
std::string formatDateTimeOrEmpty(const Json& value);

// The label of an order state: the given name (also an empty one), else the summary's "states"
// entry of that uid, else the code.
std::string orderStateName(const std::optional<Json>& summary, const std::string& code,
                           const std::optional<std::string>& name = std::nullopt);

}  // namespace qv::sales
