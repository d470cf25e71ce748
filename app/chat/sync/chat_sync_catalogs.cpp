/*
 * Turns the server's filter lists into settings texts and stores them. filterCatalogsOf checks and
 * parses the lists, catalogSettings makes key and text pairs of them, and writeCatalogs stores the
 * pairs in order. The middle step looks up all four names with at(), so it needs a map that holds
 * each of them, as the first step returns.
 */
#include "app/chat/sync/chat_sync_catalogs.h"

#include <initializer_list>
#include <memory>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/server/server_chat_api.h"

namespace qv::chat {

namespace {

// The list with each entry's keys in the given order (Json itself sorts them).
std::string catalogText(const Json& list, std::initializer_list<const char*> keys) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Json& entry : list) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    // The order is that of keys, other keys are dropped and a missing one becomes "".
    // {"color":"red","name":"A"} is written as {"name":"A","color":"red"}.
    for (const char* key : keys) item[key] = entry.value(key, "");
    out.push_back(std::move(item));
  }
  return out.dump();
}

using Writes = std::vector<std::pair<std::string, std::string>>;

// Each write starts from the answer to the one before, and an empty list succeeds at once. The
// shared pointer keeps the texts alive between the calls.
void writeFrom(store::SettingsDao& settings, std::shared_ptr<const Writes> writes, std::size_t next,
               SyncCallback<bool> done) {
  if (next == writes->size()) {
    done(SyncResult<bool>::of(true));
    return;
  }
  const auto& [key, value] = (*writes)[next];
  settings.write(key, value, [&settings, writes, next, done](db::DbOutcome<store::Count> written) {
    if (!written.ok()) {
      done(SyncResult<bool>::failed(databaseFailure(written.error())));
      return;
    }
    writeFrom(settings, writes, next + 1, done);
  });
}

}  // namespace

Json filterCatalogsOf(const Json& data) {
  Json catalogs = Json::object();
  for (const auto& [key, parse] : {std::pair{"tags", &server::parseTagList}, std::pair{"channels", &server::parseChannelList},
                                   std::pair{"inbox_kinds", &server::parseOptionList},
                                   std::pair{"thread_types", &server::parseOptionList}}) {
    const auto list = data.find(key);
    const bool absent = list == data.end() || list->is_null();
    if (!absent && !list->is_array()) throw PayloadError(std::string("\"") + key + "\" is not a list");
    // Set for an absent list as well, so the result always has all four names.
    catalogs[key] = absent ? Json::array() : parse(*list);
  }
  return catalogs;
}

std::vector<std::pair<std::string, std::string>> catalogSettings(const Json& catalogs) {
  Writes writes;
  writes.emplace_back(kTagsCatalogKey, catalogText(catalogs.at("tags"), {"name", "color"}));
  writes.emplace_back(kChannelsCatalogKey, catalogText(catalogs.at("channels"), {"id", "name", "type"}));
  for (const auto& [key, name] : {std::pair{kInboxKindsCatalogKey, "inbox_kinds"},
                                  std::pair{kThreadTypesCatalogKey, "thread_types"}}) {
    const Json& list = catalogs.at(name);
    // Skipping an empty list leaves the text stored earlier in place.
    if (!list.empty()) writes.emplace_back(key, catalogText(list, {"id", "label"}));
  }
  return writes;
}

// All texts are built before the first write, so an exception while building them changes no
// setting.
void writeCatalogs(store::SettingsDao& settings, const Json& catalogs, SyncCallback<bool> done) {
  writeFrom(settings, std::make_shared<const Writes>(catalogSettings(catalogs)), 0, std::move(done));
}

}  // namespace qv::chat
