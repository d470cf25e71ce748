/*
 * Reads settings from JSON maps without failing on missing or mistyped values, turns typed text
 * into numbers and keyword lists, and prepares the choices of drop-downs. The readers return
 * copies or plain values; ensureChildMap is the one that changes its argument, handing back a
 * reference into it. trimmedText decides what counts as blank for the number, keyword and choice
 * functions.
 */
#include "app/channels/settings/channel_settings_kit.h"

#include <cerrno>
#include <cstdlib>

#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

bool blank(const std::string& text) { return trimmedText(text).empty(); }

}  // namespace

Json memberOf(const Json& map, const char* key) {
  if (!map.is_object()) return Json();
  const auto it = map.find(key);
  return it == map.end() ? Json() : *it;
}

std::string memberText(const Json& map, const char* key) { return jsonTextForm(memberOf(map, key)); }

// Absent and null take the fallback, while a stored false, 0 or empty text is kept.
Json shownOrDefault(const Json& map, const char* key, Json fallback) {
  Json value = memberOf(map, key);
  return value.is_null() ? fallback : value;
}

Json settingNumber(double value, bool decimal) {
  // The cast drops the fraction, so 2.9 becomes 2 and is stored as a JSON integer. The value must
  // fit in a long long.
  return decimal ? Json(value) : Json(static_cast<long long>(value));
}

// Only a JSON true counts as on; the number 1 and the text "true" are off.
bool switchOn(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

// The mirror of switchOn: only a JSON false is off, so a missing entry, null or 0 reads as on.
bool switchOnUnlessFalse(const Json& map, const char* key) {
  if (!map.is_object()) return true;
  const auto it = map.find(key);
  return !(it != map.end() && it->is_boolean() && !it->get<bool>());
}

std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  // The second search cannot fail, since first has already found a character to keep. For "  ab "
  // it finds 3, giving a length of 3 - 2 + 1 = 2.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A parent or child of another type is replaced by an empty map and its old value is lost; an
// existing map keeps its entries. Use the reference before changing parent again, as removing or
// replacing the child leaves it dangling.
Json& ensureChildMap(Json& parent, const std::string& key) {
  if (!parent.is_object()) parent = Json::object();
  Json& child = parent[key];
  if (!child.is_object()) child = Json::object();
  return child;
}

Json toNonBlankStringList(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& item : value) {
    const std::string text = jsonTextForm(item);
    if (!blank(text)) out.push_back(text);
  }
  return out;
}

// Text that is not a number gives none, but a number outside the range is moved to the nearest
// limit: with min 1 and max 10, "50" gives 10.
std::optional<double> numberSettingValue(const std::string& text, const NumberSettingRule& rule) {
  std::string number = trimmedText(text);
  if (number.empty()) return std::nullopt;
  double value = 0;
  if (rule.decimal) {
    for (char& c : number) {
      // A comma counts as the decimal sign, never as a thousands separator: "1,5" is read as
      // "1.5", and "1,000.5" becomes "1.000.5", which is refused.
      if (c == ',') c = '.';
    }
    char* end = nullptr;
    // Cleared first because a successful strtod leaves errno alone, and an old ERANGE would then
    // refuse a valid number.
    errno = 0;
    value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || errno == ERANGE) return std::nullopt;
  } else {
    char* end = nullptr;
    errno = 0;
    const long long whole = std::strtoll(number.c_str(), &end, 10);
    // The end check refuses text with anything after the number, such as "12px" or "1.5".
    if (end != number.c_str() + number.size() || errno == ERANGE) return std::nullopt;
    value = static_cast<double>(whole);
  }
  if (value < rule.min) value = rule.min;
  if (rule.max && value > *rule.max) value = *rule.max;
  return value;
}

Json keywordsFromText(const std::string& text) {
  Json out = Json::array();
  std::size_t start = 0;
  // start may equal the size after a trailing comma; substr then gives an empty part, which is
  // dropped. So "a,, b," gives ["a", "b"].
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    const std::string part = trimmedText(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) out.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string keywordsText(const Json& keywords) {
  std::string text;
  if (!keywords.is_array()) return text;
  for (const Json& item : keywords) {
    if (!text.empty()) text += ", ";
    text += jsonTextForm(item);
  }
  return text;
}

const SettingOptions& agentRoleOptions() {
  // Built and translated once, at the first call; the returned reference stays valid afterwards.
  static const SettingOptions options{
      {"sales", core::translateText("Bán hàng — tư vấn, chốt đơn")},
      {"aftersale", core::translateText("Sau bán — chăm sóc khách")},
      {"nurture", core::translateText("Nuôi khách — nhắc lại, kéo quay lại")},
      {"support", core::translateText("Hỗ trợ kỹ thuật")},
      {"general", core::translateText("Đa năng")},
  };
  return options;
}

const SettingOptions& agentToneOptions() {
  static const SettingOptions options{
      {"friendly", core::translateText("Thân thiện")},       {"professional", core::translateText("Chuyên nghiệp")},
      {"enthusiastic", core::translateText("Nhiệt tình")},   {"concise", core::translateText("Ngắn gọn")},
      {"empathetic", core::translateText("Đồng cảm")},
  };
  return options;
}

OptionChoice optionChoice(const std::string& text, const SettingOptions& options, const std::string& fallbackKey) {
  // Holds its own copy of the options, so the entry added below does not reach the shared lists.
  // With "sales" as fallbackKey, a blank text selects "sales", while an unlisted "vip" adds the
  // pair ("vip", "vip") at the end.
  OptionChoice choice{options, trimmedText(text)};
  if (choice.current.empty()) choice.current = fallbackKey;
  bool offered = false;
  for (const auto& [key, label] : options) offered = offered || key == choice.current;
  // A key this client does not know is shown, and kept, as it is.
  if (!offered) choice.entries.emplace_back(choice.current, choice.current);
  return choice;
}

}  // namespace qv::channels
