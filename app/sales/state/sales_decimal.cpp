/*
 * Does exact arithmetic on a 64-bit count of millionths and converts texts, doubles and JSON
 * values to it and back. Apart from signed whole numbers, input ends up in parse, so its limits
 * and rounding hold for server numbers as well as texts. Parsing, products and quotients work in
 * 128 bits and are clamped on the way back to 64. Rounding goes half to even through
 * divideHalfEven, while roundedTo sends halves away from zero.
 */
#include "app/sales/state/sales_decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/core/core_desktop_numbers.h"

namespace qv::sales {

namespace {

using Wide = __int128;

// numerator / denominator to the nearest, halves to even; denominator above 0.
Wide divideHalfEven(Wide numerator, Wide denominator) {
  // C++ division truncates toward zero, so a negative remainder is moved up to make the quotient a
  // floor; the half test then works alike for both signs. For -5 / 2 the pair (-2, -1) becomes
  // (-3, 1), an exact half, and as -3 is odd the result is -2.
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    quotient -= 1;
  }
  const Wide twice = remainder * 2;
  if (twice > denominator || (twice == denominator && (quotient % 2 != 0))) quotient += 1;
  return quotient;
}

// Saturates instead of wrapping: a result beyond about 9.22 trillion in whole numbers stays at the
// int64 limit.
std::int64_t clampUnits(Wide units) {
  constexpr Wide top = std::numeric_limits<std::int64_t>::max();
  constexpr Wide bottom = std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(units > top ? top : units < bottom ? bottom : units);
}

std::string_view trimmedView(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  bool minus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
  std::string digits;
  int pointAt = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '.' && pointAt < 0) {
      // Counts the digits before the point. A second point ends the loop, and the check for
      // leftover text then refuses "1.2.3".
      pointAt = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expMinus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expMinus = text[i++] == '-';
    const auto* begin = text.data() + i;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), exponent);
    if (error != std::errc() || end == begin || exponent > 40) return std::nullopt;
    i += static_cast<std::size_t>(end - begin);
    if (expMinus) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  // The value is digits × 10^(exponent − (digits after the point)); units are that × 10^6.
  int shift = exponent - (static_cast<int>(digits.size()) - pointAt) + kPlaces;
  while (digits.size() > 1 && digits.front() == '0') digits.erase(0, 1);
  // This sum is how many digits the units would have; 37 at most keeps the mantissa inside 128
  // bits.
  if (static_cast<int>(digits.size()) + shift > 37) return std::nullopt;
  Wide mantissa = 0;
  int dropped = 0;
  // Digits far below the sixth decimal cannot change the rounding beyond what the first of them
  // and the sticky rest say.
  Wide tail = 0;
  Wide tailScale = 1;
  // How many digits reach the sixth decimal or higher. "1.23456789" has nine digits and a shift of
  // -2, so seven are kept: mantissa 1234567 with a tail of 89 out of 100, rounded up to 1234568.
  const int keep = static_cast<int>(digits.size()) + (shift < 0 ? shift : 0);
  for (int k = 0; k < static_cast<int>(digits.size()); ++k) {
    const int d = digits[static_cast<std::size_t>(k)] - '0';
    if (k < keep) {
      mantissa = mantissa * 10 + d;
    } else if (dropped < 30) {
      tail = tail * 10 + d;
      tailScale *= 10;
      ++dropped;
    } else if (d != 0) {
      tail |= 1;  // sticky: only whether anything was there matters
    }
  }
  if (keep < 0) {
    mantissa = 0;  // below a tenth of a millionth
  } else if (shift > 0) {
    for (int k = 0; k < shift; ++k) mantissa *= 10;
  } else if (dropped > 0) {
    const Wide twice = tail * 2;
    if (twice > tailScale || (twice == tailScale && mantissa % 2 != 0)) mantissa += 1;
  }
  return Decimal(clampUnits(minus ? -mantissa : mantissa));
}

Decimal Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) return Decimal();
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return Decimal();
  return parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer))).value_or(Decimal());
}

Decimal Decimal::of(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return whole(value.get<std::int64_t>());
  if (value.is_number()) return fromDouble(value.get<double>());
  if (value.is_string()) {
    if (auto parsed = parse(trimmedView(value.get_ref<const std::string&>()))) return *parsed;
  }
  return fromDouble(core::toNumber(value).real());
}

std::string Decimal::text() const {
  const bool minus = units_ < 0;
  // Negating as unsigned also works for the lowest int64 value, whose positive form does not fit
  // in int64.
  const unsigned long long magnitude =
      minus ? 0ULL - static_cast<unsigned long long>(units_) : static_cast<unsigned long long>(units_);
  std::string out = std::to_string(magnitude / kScale);
  unsigned long long fraction = magnitude % kScale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Puts back the leading zeros of the fraction: 50000 units become "050000", then "05", so the
    // text is 0.05.
    digits.insert(0, static_cast<std::size_t>(kPlaces) - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    out += "." + digits;
  }
  return minus ? "-" + out : out;
}

Json Decimal::json() const {
  if (isWhole()) return units_ / kScale;
  return std::strtod(text().c_str(), nullptr);
}

Decimal Decimal::floor() const {
  std::int64_t q = units_ / kScale;
  // Division truncates toward zero, so only negative fractions need the step down: -2.5 gives -2,
  // then -3.
  if (units_ % kScale != 0 && units_ < 0) q -= 1;
  return whole(q);
}

Decimal Decimal::ceil() const {
  std::int64_t q = units_ / kScale;
  if (units_ % kScale != 0 && units_ > 0) q += 1;
  return whole(q);
}

std::int64_t Decimal::roundHalfEvenWhole() const { return static_cast<std::int64_t>(divideHalfEven(units_, kScale)); }

Decimal Decimal::roundedTo(int places) const {
  if (places >= kPlaces) return *this;
  std::int64_t step = 1;
  for (int k = places; k < kPlaces; ++k) step *= 10;
  const std::int64_t magnitude = units_ < 0 ? -units_ : units_;
  // Half a step is added to the magnitude before truncating: 2.345 to two places is (2345000 +
  // 5000) / 10000 = 235 steps, so 2.35.
  const std::int64_t rounded = (magnitude + step / 2) / step * step;
  return Decimal(units_ < 0 ? -rounded : rounded);
}

Decimal Decimal::operator*(Decimal o) const {
  // Both factors carry the scale, so it is divided out once. The product needs 128 bits: 3000
  // times 4000 already passes through 1.2 × 10^19, beyond int64.
  return Decimal(clampUnits(divideHalfEven(static_cast<Wide>(units_) * o.units_, kScale)));
}

Decimal Decimal::operator/(Decimal o) const {
  if (o.units_ == 0) return Decimal();
  // Scaling the numerator first keeps six decimals: 1 / 3 is 10^12 / (3 × 10^6), so 333333 units.
  // The sign then moves to the numerator, because divideHalfEven needs a denominator above 0.
  Wide numerator = static_cast<Wide>(units_) * kScale;
  Wide denominator = o.units_;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return Decimal(clampUnits(divideHalfEven(numerator, denominator)));
}

}  // namespace qv::sales
