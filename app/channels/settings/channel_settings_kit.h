// The rules every settings tab shares, without widgets: the sections of the nested form, its string
// lists, the reading of a number setting and the comment keywords.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::channels {

// A switch of the form: on only when key holds true; or, for a switch on by default, off only when
// key holds false.
bool switchOn(const Json& map, const char* key);
bool switchOnUnlessFalse(const Json& map, const char* key);

// The value under key of map; null when it is missing or map is not a map.
Json memberOf(const Json& map, const char* key);
// That value as text ("" for none).
std::string memberText(const Json& map, const char* key);
// What a control shows: the value under key, or fallback while it is missing (or null).
Json shownOrDefault(const Json& map, const char* key, Json fallback);
// A number setting as it is stored: a whole number, or as it is when decimal.
Json settingNumber(double value, bool decimal);

// text without the white space around it.
std::string trimmedText(const std::string& text);

// The map under key of parent, made empty when absent or null (or not a map), stored back under key:
// later writes into it are writes into the tree.
Json& ensureChildMap(Json& parent, const std::string& key);
// The strings of a list with blank ones dropped (others kept as they are; non-strings as text).
Json toNonBlankStringList(const Json& value);

struct NumberSettingRule {
  double min = 0;
  std::optional<double> max;
  bool decimal = false;
};
// What a number field reports for text: the trimmed number ("," read as "." when decimal) clamped
// to the rule; none when it does not parse.
std::optional<double> numberSettingValue(const std::string& text, const NumberSettingRule& rule);

// Keywords typed with commas: each part trimmed, empty ones dropped.
Json keywordsFromText(const std::string& text);
// The stored keywords as the field shows them: joined with ", ".
std::string keywordsText(const Json& keywords);

// (key, label) of the agent's roles and tones, in order, translated at their first use.
using SettingOptions = std::vector<std::pair<std::string, std::string>>;
const SettingOptions& agentRoleOptions();
const SettingOptions& agentToneOptions();

// The entries a drop-down over options shows for the text of its input: the options, then the
// current key (the trimmed text, else fallbackKey) when no option has it.
struct OptionChoice {
  SettingOptions entries;
  std::string current;
};
OptionChoice optionChoice(const std::string& text, const SettingOptions& options, const std::string& fallbackKey);

}  // namespace qv::channels
