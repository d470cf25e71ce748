// The catalogue lists of the chat module's answers (filter sheet catalogues, tag presets): each
// entry read into the fixed shape the settings and the screens use.
#include <utility>

#include "app/server/server_api_body.h"
#include "app/server/server_chat_api.h"
#include "app/store/store_key.h"

namespace qv::server {

namespace {

// The value under key, none when absent or null.
const Json* presentField(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

std::string textField(const Json& map, const char* key) {
  const Json* value = presentField(map, key);
  return value ? formFieldText(*value) : "";
}

// Each map of the list read by entry, which may skip it by giving null.
template <class Read>
Json readEach(const Json& list, Read entry) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const Json& element : list) {
    if (!element.is_object()) continue;
    Json read = entry(element);
    if (!read.is_null()) out.push_back(std::move(read));
  }
  return out;
}

}  // namespace

Json parseOptionList(const Json& list) {
  return readEach(list, [](const Json& e) -> Json {
    const Json* id = presentField(e, "id");
    if (!id) return nullptr;
    const Json* label = presentField(e, "label");
    return {{"id", formFieldText(*id)}, {"label", formFieldText(label ? *label : *id)}};
  });
}

Json parseTagList(const Json& list) {
  return readEach(list, [](const Json& e) -> Json {
    std::string name = store::trimmed(textField(e, "name"));
    if (name.empty()) return nullptr;
    return {{"name", std::move(name)}, {"color", textField(e, "color")}};
  });
}

Json parseChannelList(const Json& list) {
  return readEach(list, [](const Json& e) -> Json {
    const Json* id = presentField(e, "id");
    if (!id) return nullptr;
    const Json* name = presentField(e, "display_name");
    if (!name) name = presentField(e, "name");
    return {{"id", formFieldText(*id)}, {"name", name ? formFieldText(*name) : ""}, {"type", textField(e, "channel_type")}};
  });
}

}  // namespace qv::server
