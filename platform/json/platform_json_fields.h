// Reading fields of a JSON map that may lack them or hold another kind: the value, or the empty
// value of its type. For messages whose fields are optional by nature (worker requests, progress).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv {

// The text under name; "" when it is missing or not a text (also when map is not a map).
inline std::string jsonText(const Json& map, const char* name) {
  const auto it = map.find(name);
  return it != map.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Any value as text: a text as it is, null as "", anything else in its JSON form (5 -> "5").
inline std::string jsonTextForm(const Json& value) {
  if (value.is_null()) return std::string();
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The whole number under name; 0 when it is missing or not a whole number.
inline std::int64_t jsonInteger(const Json& map, const char* name) {
  const auto it = map.find(name);
  return it != map.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// The texts of the list under name, in order; other items and a missing list give nothing.
inline std::vector<std::string> jsonTextList(const Json& map, const char* name) {
  std::vector<std::string> out;
  const auto it = map.find(name);
  if (it == map.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace qv
