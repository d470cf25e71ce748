// Exact decimal numbers for money and quantities: a whole count of millionths, so that 0.1 + 0.2
// is 0.3 and a price times a quantity is never off by a binary fraction.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/platform_json.h"

namespace qv::sales {

class Decimal {
 public:
  static constexpr int kPlaces = 6;
  static constexpr std::int64_t kScale = 1'000'000;

  constexpr Decimal() = default;
  static constexpr Decimal whole(std::int64_t n) { return Decimal(n * kScale); }
  static constexpr Decimal fromUnits(std::int64_t units) { return Decimal(units); }
  // Plain decimal text: optional sign, digits with an optional "." and fraction, an optional
  // exponent; digits past the sixth decimal are rounded half to even. None for anything else.
  static std::optional<Decimal> parse(std::string_view text);
  // A double by its shortest decimal form (0.1 reads as 0.1, not 0.1000000000000000055).
  static Decimal fromDouble(double value);
  // A server value as the loose number reader takes it: numbers as they are, texts parsed
  // trimmed, anything else 0.
  static Decimal of(const Json& value);

  constexpr std::int64_t units() const { return units_; }
  double toDouble() const { return static_cast<double>(units_) / kScale; }
  bool isWhole() const { return units_ % kScale == 0; }
  bool isZero() const { return units_ == 0; }
  bool negative() const { return units_ < 0; }

  // Shortest text: "2.5", "3", "-0.25".
  std::string text() const;
  // A JSON number in that shortest form: whole numbers as integers.
  Json json() const;

  // Whole numbers.
  Decimal floor() const;
  Decimal ceil() const;
  // Halves to the even neighbour, as amounts are rounded where they are written.
  std::int64_t roundHalfEvenWhole() const;
  // To places decimals, halves away from zero.
  Decimal roundedTo(int places) const;

  Decimal operator-() const { return Decimal(-units_); }
  Decimal operator+(Decimal o) const { return Decimal(units_ + o.units_); }
  Decimal operator-(Decimal o) const { return Decimal(units_ - o.units_); }
  // Products and quotients are rounded half to even at the sixth decimal; division by 0 gives 0.
  Decimal operator*(Decimal o) const;
  Decimal operator/(Decimal o) const;
  Decimal& operator+=(Decimal o) { units_ += o.units_; return *this; }
  Decimal& operator-=(Decimal o) { units_ -= o.units_; return *this; }

  friend constexpr auto operator<=>(Decimal, Decimal) = default;
  friend constexpr bool operator==(Decimal, Decimal) = default;

 private:
  explicit constexpr Decimal(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

}  // namespace qv::sales
