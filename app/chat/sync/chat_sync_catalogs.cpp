#include "app/chat/sync/chat_sync_catalogs.h"

#include <initializer_list>
#include <memory>

namespace qv::chat {

namespace {

// The list with each entry's keys in the given order (Json itself sorts them).
std::string catalogText(const Json& list, std::initializer_list<const char*> keys) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Json& entry : list) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    for (const char* key : keys) item[key] = entry.value(key, "");
    out.push_back(std::move(item));
  }
  return out.dump();
}

using Writes = std::vector<std::pair<std::string, std::string>>;

void writeFrom(store::SettingsDao& settings, std::shared_ptr<const Writes> writes, std::size_t next,
               SyncCallback<bool> done) {
  if (next == writes->size()) {
    done(SyncResult<bool>::of(true));
    return;
  }
  const auto& [key, value] = (*writes)[next];
  settings.write(key, value, [&settings, writes, next, done](db::DbOutcome<store::Count> written) {
    if (!written.ok()) {
      done(SyncResult<bool>::failed(server::StateFailure{written.error()}));
      return;
    }
    writeFrom(settings, writes, next + 1, done);
  });
}

}  // namespace

std::vector<std::pair<std::string, std::string>> catalogSettings(const Json& catalogs) {
  Writes writes;
  writes.emplace_back(kTagsCatalogKey, catalogText(catalogs.at("tags"), {"name", "color"}));
  writes.emplace_back(kChannelsCatalogKey, catalogText(catalogs.at("channels"), {"id", "name", "type"}));
  for (const auto& [key, name] : {std::pair{kInboxKindsCatalogKey, "inbox_kinds"},
                                  std::pair{kThreadTypesCatalogKey, "thread_types"}}) {
    const Json& list = catalogs.at(name);
    if (!list.empty()) writes.emplace_back(key, catalogText(list, {"id", "label"}));
  }
  return writes;
}

void writeCatalogs(store::SettingsDao& settings, const Json& catalogs, SyncCallback<bool> done) {
  writeFrom(settings, std::make_shared<const Writes>(catalogSettings(catalogs)), 0, std::move(done));
}

}  // namespace qv::chat
