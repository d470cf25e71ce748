#include "app/core/core_desktop_json.h"

#include <string>

namespace qv::core {

std::vector<Json> jsonMapsAt(const Json& map, const char* key) {
  std::vector<Json> out;
  if (!map.is_object()) return out;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

std::vector<Json> jsonMapList(const Json& value) {
  std::vector<Json> maps;
  if (value.is_null()) return maps;
  if (!value.is_array()) {
    // 302: the value is of the wrong type, as nlohmann's own conversions report it.
    throw Json::type_error::create(302, std::string("expected a list of maps, got ") + value.type_name(), nullptr);
  }
  for (const Json& element : value) {
    if (element.is_object()) maps.push_back(element);
  }
  return maps;
}

}  // namespace qv::core
