/*
 * Turns loosely typed server JSON into dates, map lists, numbers, colours and display text, and
 * writes dates and quantities back as text. Unusable input mostly yields an empty result or a
 * fallback; toMapList alone throws. Date reading runs in stages: the calendar day is checked
 * first, then the text either goes through the zone conversion or is read digit by digit as local
 * time. The functions keep no state between calls, apart from constant tables and one shared null
 * value.
 */
#include "app/tasks/tasks_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <stdexcept>

#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

namespace {

// Accepts exactly length digits, so signs and spaces fail, and out is written only on success.
// Callers ask for at most four digits, which keeps value far from overflow.
bool readNumber(const std::string& text, std::size_t at, std::size_t length, int& out) {
  if (at + length > text.size()) return false;
  int value = 0;
  for (std::size_t i = at; i < at + length; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  return true;
}

// The month is tested before daysInMonth is called, so that function sees only months 1 to 12.
bool validDate(const core::CalendarDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= core::daysInMonth(date.year, date.month);
}

// "YYYY-MM-DD" at the start of text.
std::optional<core::CalendarDate> leadingDate(const std::string& text) {
  core::CalendarDate date;
  // The length test must come first because it makes the fixed positions 4 and 7 readable. Text
  // after the tenth character is left for the caller to judge.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!readNumber(text, 0, 4, date.year) || !readNumber(text, 5, 2, date.month) || !readNumber(text, 8, 2, date.day))
    return std::nullopt;
  if (!validDate(date)) return std::nullopt;
  return date;
}

bool hasZone(const std::string& text) {
  // After the time's start: a "Z", or a sign that begins an offset.
  for (std::size_t i = 11; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'Z' || c == 'z' || c == '+' || c == '-') return true;
  }
  return false;
}

}  // namespace

std::optional<core::CalendarDateTime> parseServerDate(const Json& value) {
  const std::string text = jsonTextForm(value);
  if (text.empty() || text == "null") return std::nullopt;
  const auto date = leadingDate(text);
  if (!date) return std::nullopt;
  // Exactly ten characters means a date alone. Past this line text[10] exists and must be a
  // separator.
  if (text.size() == 10) return core::CalendarDateTime{*date, {}};
  if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return std::nullopt;
  if (hasZone(text)) {
    std::string iso = text;
    // The separator may have been a space or a small t; the ISO reader is given a capital T in
    // each case. The local day can differ from the written one after conversion.
    iso[10] = 'T';
    const auto millis = core::isoTimeMillis(iso);
    if (!millis) return std::nullopt;
    return core::TimeZone::local().localDateTimeOf(*millis);
  }
  core::TimeOfDay time;
  // Sixteen characters reach through the minutes, so the length test also protects text[13]. For
  // "2024-03-05T14:30:45" this reads 14 and 30; the seconds are checked below but dropped.
  if (text.size() < 16 || text[13] != ':' || !readNumber(text, 11, 2, time.hour) || !readNumber(text, 14, 2, time.minute))
    return std::nullopt;
  if (time.hour > 23 || time.minute > 59) return std::nullopt;
  // Seconds and fractions, when written, must be digits.
  for (std::size_t i = 16; i < text.size(); ++i) {
    const char c = text[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
  }
  return core::CalendarDateTime{*date, time};
}

std::optional<core::CalendarDate> taskAnchorDate(const Json& task) {
  if (!task.is_object()) return std::nullopt;
  for (const char* key : {"due_date", "start_date"}) {
    // A due date that is present but unreadable counts as missing, so the start date still gets
    // its turn.
    if (const auto at = parseServerDate(task.value(key, Json()))) return at->date;
  }
  return std::nullopt;
}

std::string formatLocalMinute(const core::CalendarDateTime& at) {
  char text[32];
  // The remainders hold each field to its printed width, so the 19 characters fit the buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00", at.date.year % 10000, at.date.month % 100,
                at.date.day % 100, at.time.hour % 100, at.time.minute % 100);
  return text;
}

const Json& memberOf(const Json& map, const char* key) {
  // A static null gives the missing case something lasting to refer to. In the found case the
  // reference points into map, so map must outlive its use.
  static const Json none;
  if (!map.is_object()) return none;
  const auto it = map.find(key);
  return it == map.end() ? none : *it;
}

std::vector<Json> toMapList(const Json& value) {
  std::vector<Json> maps;
  if (value.is_null()) return maps;
  if (!value.is_array()) throw std::invalid_argument("not a list of maps");
  for (const Json& item : value) {
    if (item.is_object()) maps.push_back(item);
  }
  return maps;
}

std::vector<Json> mapListAt(const Json& map, const char* key) {
  if (!map.is_object()) return {};
  const auto it = map.find(key);
  // Testing for an array here keeps toMapList from throwing on a value of another type.
  if (it == map.end() || !it->is_array()) return {};
  return toMapList(*it);
}

std::optional<double> numberOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Something must have been read and only spaces may follow: "12 " gives 12, while "12kg", "abc"
  // and "inf" give none.
  if (end == text.c_str() || (end && *end) || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::string formatQuantity(const Json& value) {
  const double number = numberOf(value).value_or(0);
  char text[64];
  // Whole numbers below this bound skip the decimals and the trimming that follows.
  if (number == std::trunc(number) && std::fabs(number) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", number);
    return text;
  }
  // Two decimals always leave a point in the text, so trimming zeros stops there and 10.001
  // becomes "10.00", then "10.", then "10".
  std::snprintf(text, sizeof text, "%.2f", number);
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A small negative such as -0.001 rounds to "-0.00" and trims to "-0"; the sign is dropped.
  if (out == "-0") out = "0";
  return out;
}

std::uint32_t parseArgbColor(const Json& value, std::uint32_t fallback) {
  std::string text;
  for (char c : jsonTextForm(value)) {
    if (c != '#') text += c;
  }
  // Six digits carry no alpha, so full opacity is put in front: "#0D9488" becomes "FF0D9488".
  if (text.size() == 6) text = "FF" + text;
  // Six or eight hexadecimal digits only: a short text is no colour, not a transparent one.
  if (text.size() != 8) return fallback;
  std::uint32_t argb = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return fallback;
    // Each digit shifts the earlier ones up by four bits; eight digits fill the 32 bits exactly.
    argb = argb * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                      ? c - '0'
                                                      : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  return argb;
}

namespace {

// Whether a tag (between "<" and ">") ends a line: <br>, <br/>, </p>, </div>, </li>, </hN>.
bool endsLine(std::string_view tag) {
  std::string lower;
  for (char c : tag) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // After "br" only blanks or a single slash may follow, so "br /" ends a line but a br with
  // attributes does not.
  if (lower.rfind("br", 0) == 0) {
    const std::string_view rest = std::string_view(lower).substr(2);
    const auto meaningful = rest.find_first_not_of(" \t\r\n");
    return meaningful == std::string_view::npos || rest.substr(meaningful) == "/";
  }
  if (lower == "/p" || lower == "/div" || lower == "/li") return true;
  return lower.size() == 3 && lower[0] == '/' && lower[1] == 'h' && std::isdigit(static_cast<unsigned char>(lower[2]));
}

}  // namespace

std::string htmlToDisplayText(const Json& value) {
  const std::string html = jsonTextForm(value);
  // Tags first (a scan, so a long text costs one pass), then each entity decoded once, so
  // "&amp;lt;" shows "&lt;" and not "<".
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const auto close = html.find('>', i + 1);
      // A "<" with no ">" after it, or directly followed by one, is kept as ordinary text.
      if (close != std::string::npos && close > i + 1) {
        if (endsLine(std::string_view(html).substr(i + 1, close - i - 1))) text += '\n';
        i = close + 1;
        continue;
      }
    }
    text += html[i++];
  }
  static const std::pair<std::string_view, std::string_view> entities[] = {
      {"&nbsp;", " "}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
  std::string decoded;
  std::size_t breaks = 0;
  // Both decoded entities and plain characters pass through here, so breaks counts across them.
  // The third and later newlines in a row are dropped; any other character, even a space, resets
  // the count.
  auto put = [&](std::string_view piece) {
    for (char c : piece) {
      breaks = c == '\n' ? breaks + 1 : 0;
      if (breaks <= 2) decoded += c;
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, plain] : entities) {
        if (text.compare(i, entity.size(), entity) == 0) {
          put(plain);
          // Moving past the whole entity means its decoded text is never scanned again.
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) put(std::string_view(text).substr(i++, 1));
  }
  // Trimming comes after decoding, so spaces that came from "&nbsp;" at either end go too.
  const auto first = decoded.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = decoded.find_last_not_of(" \t\r\n");
  return decoded.substr(first, last - first + 1);
}

}  // namespace qv::tasks
