#include "app/core/core_desktop_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "app/core/core_translate.h"

namespace qv::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view trimmed(std::string_view text) {
  const std::string_view blanks = " \t\n\r\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// [+-] digits, or [+-] "0x" hex digits; none on overflow.
std::optional<std::int64_t> parseWhole(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (base == 10 ? !isDigit(c) : !isHexDigit(c)) return std::nullopt;
  }
  // Read as unsigned so that the most negative whole number fits too.
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax + 1) return std::nullopt;
  return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

// [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the point; finite.
std::optional<double> parseReal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

// Digits of the shortest decimal form of a finite, non-negative value, and how many of them come
// before the decimal point (may be negative or beyond the digits).
struct DecimalDigits {
  std::string digits;
  int pointAt = 0;
};

DecimalDigits shortestDigits(double magnitude) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  std::string_view text(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
  DecimalDigits out;
  std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (isDigit(c)) out.digits += c;
  }
  int exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  }
  out.pointAt = exponent + 1;
  return out;
}

// Groups of three digits with "." between them.
std::string grouped(const std::string& whole) {
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += '.';
    out += whole[i];
  }
  return out;
}

std::string scaled(double amount, double scale, int maxDecimals, const char* suffix) {
  return formatViNumber(amount / scale, maxDecimals) + suffix;
}

}  // namespace

double LooseNumber::real() const {
  return isWhole() ? static_cast<double>(std::get<std::int64_t>(value)) : std::get<double>(value);
}

LooseNumber toNumber(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return {value.get<std::int64_t>()};
  if (value.is_number_unsigned()) {
    auto whole = value.get<std::uint64_t>();
    if (whole <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return {static_cast<std::int64_t>(whole)};
    return {static_cast<double>(whole)};
  }
  if (value.is_number_float()) {
    double real = value.get<double>();
    return std::isfinite(real) ? LooseNumber{real} : LooseNumber{};
  }
  std::string text = value.is_null() ? std::string() : value.is_string() ? value.get<std::string>() : value.dump();
  std::string_view number = trimmed(text);
  if (auto whole = parseWhole(number)) return {*whole};
  if (auto real = parseReal(number)) return {*real};
  return {};
}

std::string formatViNumber(double value, int maxDecimals) {
  if (!std::isfinite(value)) value = 0;
  if (maxDecimals < 0) maxDecimals = 0;
  const bool negative = std::signbit(value) && value != 0;
  DecimalDigits d = shortestDigits(std::fabs(value));
  // The digits kept: everything up to maxDecimals after the point.
  int keep = d.pointAt + maxDecimals;
  std::string digits = d.digits;
  int pointAt = d.pointAt;
  if (keep < static_cast<int>(digits.size())) {
    bool roundUp = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
    if (keep < 0) keep = 0;
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++pointAt;
      }
    }
  }
  // Whole part and decimals, padded with zeros where the digits do not reach.
  std::string whole;
  std::string decimals;
  for (int i = std::min(pointAt, 0); i < std::max(pointAt, static_cast<int>(digits.size())); ++i) {
    char c = i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    (i < pointAt ? whole : decimals) += c;
  }
  std::size_t firstNonZero = whole.find_first_not_of('0');
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  std::string out = negative ? "-" : "";
  out += grouped(whole);
  if (!decimals.empty()) out += "," + decimals;
  return out;
}

std::string formatMoneyShort(const Json& value) {
  double amount = toNumber(value).real();
  double magnitude = std::fabs(amount);
  if (magnitude >= 1e9) return translateText("{p} tỷ", {{"p", formatViNumber(amount / 1e9, 2)}});
  if (magnitude >= 1e8) return scaled(amount, 1e6, 0, " tr");
  if (magnitude >= 1e6) return scaled(amount, 1e6, 1, " tr");
  if (magnitude >= 1e3) return scaled(amount, 1e3, 0, " k");
  return scaled(amount, 1, 0, " ₫");
}

std::string formatMultiplier(const Json& value) {
  if (value.is_null()) return "—";
  return formatViNumber(toNumber(value).real(), 2) + "×";
}

bool spentWithoutOrders(const Json& row) {
  auto field = [&row](const char* key) {
    return row.is_object() && row.contains(key) ? toNumber(row.at(key)).real() : 0.0;
  };
  return field("spend") > 0 && field("orders") == 0;
}

std::string formatByteSize(std::int64_t bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  // Rounded halves away from zero before printing (printf would round them to even).
  const bool decimal = unit > 0 && value < 100;
  const double shown = decimal ? std::round(value * 10) / 10 : std::round(value);
  char text[48];
  std::snprintf(text, sizeof text, decimal ? "%.1f %s" : "%.0f %s", shown, kUnits[unit]);
  return text;
}

}  // namespace qv::core
