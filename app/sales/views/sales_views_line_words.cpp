/*
 * Turns amounts, price gaps and typed quantities into what the line editor shows or reads. An
 * amount is cut into groups of three digits; each group that is not 0 is spelled out, followed by
 * its scale word, and joined from the highest down. The percentage and the quantity are worked out
 * on Decimal values, and either can answer none.
 */
#include "app/sales/views/sales_views_line_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_json.h"

namespace qv::sales {

namespace {

constexpr std::array<const char*, 10> kDigits{"không", "một", "hai", "ba", "bốn", "năm", "sáu", "bảy", "tám", "chín"};
// The index is the power of a thousand. Each word carries its own leading space, so it can follow
// the group's words directly.
constexpr std::array<const char*, 6> kScales{"", " nghìn", " triệu", " tỷ", " nghìn tỷ", " triệu tỷ"};

// With full set, the hundreds are said even when they are 0: 5 reads "không trăm lẻ năm" instead
// of "năm".
std::string groupWords(int group, bool full) {
  const int h = group / 100;
  const int t = group / 10 % 10;
  const int u = group % 10;
  std::vector<std::string> parts;
  if (h > 0 || full) parts.push_back(core::translateText("{p} trăm", {{"p", kDigits[h]}}));
  if (t >= 2) {
    parts.push_back(core::translateText("{p} mươi", {{"p", kDigits[t]}}));
    // One and five change after the tens: 21 is "hai mươi mốt" and 25 "hai mươi lăm", while 11
    // stays "mười một".
    if (u == 1) {
      parts.push_back(core::translateText("mốt"));
    } else if (u == 5) {
      parts.push_back(core::translateText("lăm"));
    } else if (u > 0) {
      parts.push_back(kDigits[u]);
    }
  } else if (t == 1) {
    parts.push_back(core::translateText("mười"));
    if (u == 5) {
      parts.push_back(core::translateText("lăm"));
    } else if (u > 0) {
      parts.push_back(kDigits[u]);
    }
  } else if (u > 0) {
    if (h > 0 || full) parts.push_back(core::translateText("lẻ"));
    parts.push_back(kDigits[u]);
  }
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : " ") + part;
  return out;
}

// The first letter in upper case; the first letters of these words are ASCII or "Đ"-free.
std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::string amountInWords(Decimal amount) {
  Decimal rounded = amount.roundedTo(0);
  if (rounded.negative()) rounded = -rounded;
  const std::int64_t n = rounded.units() / Decimal::kScale;
  if (n == 0) return core::translateText("Không đồng");
  std::vector<int> groups;
  // Lowest group first: 1005 gives 5, then 1.
  for (std::int64_t rest = n; rest > 0; rest /= 1000) groups.push_back(static_cast<int>(rest % 1000));
  // Six scales reach 18 digits; a seventh group would index past kScales.
  if (groups.size() > kScales.size()) {
    return core::translateText("{join} đồng", {{"join", std::to_string(n)}});
  }
  std::string joined;
  for (std::size_t i = groups.size(); i-- > 0;) {
    if (groups[i] == 0) continue;
    // Only groups below the highest are padded with their zero hundreds.
    const bool full = i + 1 != groups.size();
    joined += (joined.empty() ? "" : " ") + groupWords(groups[i], full) + kScales[i];
  }
  return capitalised(core::translateText("{join} đồng", {{"join", joined}}));
}

std::optional<std::string> priceDifferenceText(std::optional<Decimal> value, std::optional<Decimal> listPrice) {
  if (!value || !listPrice || *listPrice <= Decimal()) return std::nullopt;
  const Decimal gap = *value - *listPrice;
  if ((gap.negative() ? -gap : gap) < Decimal::whole(1)) return std::nullopt;
  // 105000 against 100000 is a gap of 5000, so 5 percent, shown as "+5.0%".
  const Decimal percent = (gap * Decimal::whole(100) / *listPrice).roundedTo(1);
  std::string text = (percent.negative() ? -percent : percent).text();
  if (percent.isWhole()) text += ".0";
  // The sign is the difference's, also when it rounds to 0.0.
  return (gap.negative() ? "-" : "+") + text + "%";
}

std::optional<Decimal> typedQuantity(const std::string& text) {
  std::string dotted = trimmedText(text);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  return Decimal::parse(dotted);
}

}  // namespace qv::sales
