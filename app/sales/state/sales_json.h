// Reading members of loosely typed server maps.
#pragma once

#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::sales {

// The member name of map; null when map is not a map or lacks it.
inline const Json& member(const Json& map, const char* name) {
  static const Json nothing;
  if (!map.is_object()) return nothing;
  auto it = map.find(name);
  return it == map.end() ? nothing : *it;
}

inline bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

// text without blanks at either end.
inline std::string trimmedText(std::string text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t lead = 0;
  while (lead < text.size() && blank(text[lead])) ++lead;
  return text.substr(lead);
}

// The maps of a server list, in order: a missing list gives none and other elements are skipped.
inline std::vector<Json> asMapList(const Json& list) {
  std::vector<Json> maps;
  if (!list.is_array()) return maps;
  for (const Json& item : list) {
    if (item.is_object()) maps.push_back(item);
  }
  return maps;
}

}  // namespace qv::sales
