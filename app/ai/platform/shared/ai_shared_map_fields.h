// Server maps are read key by key as they come: a missing or mistyped value reads as empty text,
// and a flag counts as set only when it is exactly true.
#pragma once

#include <string>

#include "platform/json/platform_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

inline std::string mapText(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : std::string();
}

inline bool mapFlag(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto found = map.find(key);
  return found != map.end() && found->is_boolean() && found->get<bool>();
}

// Whether the value under key is exactly false (a missing one is not).
inline bool mapFlagIsFalse(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto found = map.find(key);
  return found != map.end() && found->is_boolean() && !found->get<bool>();
}

}  // namespace qv::ai
