// The catalogue lists of the chat module's answers (filter sheet catalogues, tag presets): each
// entry read into the fixed shape the settings and the screens use.
#include <utility>

#include "app/server/server_api_body.h"
#include "app/server/server_api_envelope.h"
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

void ChatApi::filterCatalogs(OutcomeCallback done) {
  call("get_conversation_filters_meta", Json::object(), [done = std::move(done)](Outcome outcome) {
    if (!outcome.ok()) {
      done(std::move(outcome));
      return;
    }
    const std::optional<Json> data = answerData(outcome.value);
    if (!data) {
      done(Outcome::failed(ApiFailure{invalidAnswerText(), std::nullopt}));
      return;
    }
    Json catalogs = Json::object();
    for (const auto& [key, parse] : {std::pair{"tags", &parseTagList}, std::pair{"channels", &parseChannelList},
                                     std::pair{"inbox_kinds", &parseOptionList},
                                     std::pair{"thread_types", &parseOptionList}}) {
      const Json* list = presentField(*data, key);
      if (list && !list->is_array()) {
        done(Outcome::failed(ApiFailure{invalidAnswerText(), std::nullopt}));
        return;
      }
      catalogs[key] = list ? parse(*list) : Json::array();
    }
    done(Outcome::of(std::move(catalogs)));
  });
}

}  // namespace qv::server
