// Lists of JSON objects out of loosely typed server values.
#pragma once

#include <vector>

#include "platform/json/platform_json.h"

namespace qv::core {

// The objects of a list, in order (elements of other kinds skipped); null gives an empty list.
// Throws Json::type_error for any other kind of value, for the caller's own error handling.
std::vector<Json> jsonMapList(const Json& value);
// The maps of map[key] when it is a list, in order; nothing for anything else (no map, no such key,
// not a list): a loose read for answers whose lists may be missing.
std::vector<Json> jsonMapsAt(const Json& map, const char* key);

}  // namespace qv::core
