/*
 * Writes money, quantities and server times as screen text and reads typed amounts back into
 * Decimal. The money and plain number writers round first, group the digits of the magnitude, and
 * take the sign from the amount before rounding. Halves fall differently: formatVnd sends them to
 * the even neighbour, formatGroupedNumber and formatSalesQuantity away from zero.
 */
#include "app/sales/state/sales_format.h"

#include <glib.h>

#include <cmath>
#include <regex>

#include "platform/json/platform_json_fields.h"

namespace qv::sales {

double roundHalfEven(double x) {
  const double f = std::floor(x);
  const double off = x - f - 0.5;
  // A half goes to the floor or the number above it, whichever is even: 2.5 gives 2, 3.5 gives 4,
  // and -2.5 has the floor -3 and gives -2.
  if (off == 0 || std::fabs(off) < 1e-9) return std::fmod(f, 2.0) == 0 ? f : f + 1;
  return std::round(x);
}

std::string groupThousands(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t j = 0; j < n; ++j) {
    // A point goes in wherever a multiple of three digits is left: with seven digits, before the
    // second and the fifth.
    if (j > 0 && (n - j) % 3 == 0) out.push_back('.');
    out.push_back(digits[j]);
  }
  return out;
}

namespace {

std::string groupedMagnitude(std::int64_t n) {
  const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  return groupThousands(std::to_string(magnitude));
}

}  // namespace

std::string formatVnd(Decimal amount) {
  std::string out = groupedMagnitude(amount.roundHalfEvenWhole());
  if (amount.negative()) out.insert(0, "-");
  return out + " \u20AB";
}

std::string formatVnd(const Json& amount) { return formatVnd(Decimal::of(amount)); }

std::string formatGroupedNumber(Decimal x) {
  const Decimal magnitude = x.negative() ? -x : x;
  std::string out = groupedMagnitude(magnitude.roundedTo(0).units() / Decimal::kScale);
  if (x.negative()) out.insert(0, "-");
  return out;
}

std::string formatSalesQuantity(Decimal q) {
  return q.roundedTo(2).text();
}

std::optional<Decimal> parseVnNumber(const std::string& text) {
  std::string cleaned;
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && g_ascii_isspace(text[begin])) ++begin;
  while (end > begin && g_ascii_isspace(text[end - 1])) --end;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    // A point counts as a thousands mark wherever it stands, so "2.5" reads as 25; only a comma
    // starts the decimals.
    if (c == '.' || c == ' ') continue;
    cleaned.push_back(c == ',' ? '.' : c);
  }
  // Dropping points can expose a blank the first trim did not reach, as in a point followed by a
  // tab and 5.
  std::size_t lead = 0;
  while (lead < cleaned.size() && g_ascii_isspace(cleaned[lead])) ++lead;
  cleaned.erase(0, lead);
  while (!cleaned.empty() && g_ascii_isspace(cleaned.back())) cleaned.pop_back();
  if (cleaned.empty()) return std::nullopt;
  // A plain number only: no exponent, no hexadecimal.
  static const std::regex plain(R"([+-]?(\d+(\.\d*)?|\.\d+))");
  // Needed before Decimal::parse, which would take "1e3" as 1000.
  if (!std::regex_match(cleaned, plain)) return std::nullopt;
  return Decimal::parse(cleaned);
}

std::string formatDateTimeOrEmpty(const Json& value) {
  std::string text = value.is_null() ? "" : value.is_string() ? value.get<std::string>() : value.dump();
  static const std::regex iso(
      R"((\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?))?(Z|[+-]\d{2}(?::?\d{2})?)?)");
  std::smatch parts;
  if (!std::regex_match(text, parts, iso)) return "";
  std::string time = parts[2].matched ? parts[2].str() : "00:00:00";
  if (time.size() == 5) time += ":00";
  const std::string normal = parts[1].str() + "T" + time + parts[3].str();
  GTimeZone* local = g_time_zone_new_local();
  // The pattern checks only the shape; GLib gives null for an impossible date such as month 13. A
  // text without a zone is read as local time.
  GDateTime* moment = g_date_time_new_from_iso8601(normal.c_str(), local);
  g_time_zone_unref(local);
  if (!moment) return "";
  GDateTime* here = g_date_time_to_local(moment);
  g_date_time_unref(moment);
  if (!here) return "";
  gchar* written = g_date_time_format(here, "%H:%M %d/%m/%Y");
  g_date_time_unref(here);
  std::string out = written ? written : "";
  g_free(written);
  return out;
}

std::string orderStateName(const std::optional<Json>& summary, const std::string& code,
                           const std::optional<std::string>& name) {
  if (name) return *name;
  if (summary && summary->is_object()) {
    auto states = summary->find("states");
    if (states != summary->end() && states->is_array()) {
      for (const Json& state : *states) {
        if (!state.is_object()) continue;
        auto uid = state.find("uid");
        if (uid == state.end() || jsonTextForm(*uid) != code) continue;
        auto label = state.find("name");
        // A matching entry without a name gives an empty label; the code is the answer only when
        // no entry matches.
        return label == state.end() ? "" : jsonTextForm(*label);
      }
    }
  }
  return code;
}

}  // namespace qv::sales
