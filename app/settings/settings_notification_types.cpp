/*
 * Turns the server's answer about notification types into what the settings page shows and edits.
 * The holder fetches and caches the answer, parseNotificationTypes reduces it to JSON objects, and
 * groupNotificationTypes sorts those under their group names, read through typeField.
 * withTypesEnabled stands apart from that path: it edits a copy of the preferences and leaves
 * saving to its caller.
 */
#include "app/settings/settings_notification_types.h"

#include <algorithm>

#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_notification_prefs_store.h"

namespace qv::settings {

std::vector<Json> parseNotificationTypes(const Json& answer) {
  std::vector<Json> types;
  if (!answer.is_object()) return types;
  // A missing "types" becomes a null Json, which fails the array test below and ends as an empty
  // list.
  const Json list = answer.value("types", Json());
  if (!list.is_array()) return types;
  for (const Json& entry : list) {
    if (entry.is_object()) types.push_back(entry);
  }
  return types;
}

const Holder<NotificationTypesLoad> notificationTypesProvider{
    "notificationTypesProvider", [](Ref& ref) {
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<NotificationTypesLoad>();
      server::cachedApiFetch<std::vector<Json>>(
          *database, server::holderReader(ref, notificationTypesProvider), kNotificationTypesCacheKey,
          [api](server::OutcomeCallback done) { api->call(kNotificationModule, "types", std::move(done)); },
          parseNotificationTypes, [emit](server::CachedValue<std::vector<Json>> loaded) {
            NotificationTypesLoad load;
            if (loaded.ok()) {
              load.types = std::move(loaded.value);
            } else {
              load.error = server::errorText(*loaded.failure);
            }
            emit(std::move(load));
          });
      // The first run has no previous value, so it shows an empty load, which loading() reports as
      // still loading.
      return ref.previous<NotificationTypesLoad>().value_or(NotificationTypesLoad{});
    }};

std::string typeField(const Json& type, const char* key) {
  if (!type.is_object()) return {};
  const Json value = type.value(key, Json());
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  // Other values become their JSON text, so the number 7 gives "7".
  return value.dump();
}

std::vector<NotificationTypeGroup> groupNotificationTypes(const std::vector<Json>& types) {
  std::vector<NotificationTypeGroup> groups;
  for (const Json& type : types) {
    // contains() comes first because the const [] needs an existing key. A null group counts as
    // unnamed, but an empty string is a name of its own.
    const bool named = type.contains("group") && !type["group"].is_null();
    const std::string name = named ? typeField(type, "group") : kOtherTypeGroup;
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == name; });
    // Inserting may move the vector's storage, so found is taken from insert() and not kept from
    // the search.
    if (found == groups.end()) found = groups.insert(groups.end(), NotificationTypeGroup{name, {}});
    found->types.push_back(type);
  }
  return groups;
}

NotificationPrefs withTypesEnabled(const NotificationPrefs& prefs, const std::vector<std::string>& codes, bool enabled) {
  NotificationPrefs next = prefs;
  auto& disabled = next.disabledTypes;
  for (const std::string& code : codes) {
    // Searched again for each code, as the erase or append of the last round invalidates
    // iterators. Codes already in the wanted state are left alone: disabling {b, c} in {a, b}
    // gives {a, b, c}.
    const auto at = std::find(disabled.begin(), disabled.end(), code);
    if (enabled && at != disabled.end()) disabled.erase(at);
    if (!enabled && at == disabled.end()) disabled.push_back(code);
  }
  return next;
}

}  // namespace qv::settings
