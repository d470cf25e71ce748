// Reading the AI module's loosely typed answers: a member in its text form, a member's maps.
#pragma once

#include <string>
#include <vector>

#include "app/core/core_desktop_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

// The member in its text form (5 -> "5"); missing when map is no map or lacks it, or it is null.
inline std::string memberText(const Json& map, const char* key, const std::string& missing = "") {
  if (!map.is_object()) return missing;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? missing : jsonTextForm(*it);
}

// The maps of the member's list in order; none when it is missing or not a list.
inline std::vector<Json> memberMaps(const Json& map, const char* key) {
  if (!map.is_object()) return {};
  const auto it = map.find(key);
  return it != map.end() && it->is_array() ? core::jsonMapList(*it) : std::vector<Json>{};
}

}  // namespace qv::ai
