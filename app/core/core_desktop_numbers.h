// Loosely typed numbers of server values, and the short money and multiplier texts of the
// dashboards and reports (the "vi_VN" number format: "." between thousands, "," before decimals).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/json/platform_json.h"

namespace qv::core {

// A whole number or a real one, as the value was written.
struct LooseNumber {
  std::variant<std::int64_t, double> value = std::int64_t{0};

  bool isWhole() const { return std::holds_alternative<std::int64_t>(value); }
  double real() const;
  // Numeric equality: 2 and 2.0 are equal.
  friend bool operator==(const LooseNumber& a, const LooseNumber& b) { return a.real() == b.real(); }
};

// A JSON number as it is; anything else as trimmed text (null: empty), read first as a whole
// number (decimal, or hexadecimal after "0x") and then as a real one; 0 when neither works. Never
// fails, and never gives an infinite or NaN value.
LooseNumber toNumber(const Json& value);

// value in the "vi_VN" format with at most maxDecimals decimals, rounded to the nearest with
// halves away from zero on the value's shortest decimal form; trailing zeros and a bare
// separator dropped; "-" before negatives.
std::string formatViNumber(double value, int maxDecimals);

// The short money text: "1,23 tỷ" (translated), "123 tr", "1,2 tr", "2 k", "950 ₫".
std::string formatMoneyShort(const Json& value);

// "—" for null, else the number with up to 2 decimals and "×": "2,5×", "1.234,57×".
std::string formatMultiplier(const Json& value);

// A row of an advertising report that spent money (its "spend" above 0) without any order (its
// "orders" equal to 0).
bool spentWithoutOrders(const Json& row);

// Bytes for people: "512 B", "3.4 MB" (steps of 1024, one decimal under 100).
std::string formatByteSize(std::int64_t bytes);

}  // namespace qv::core
