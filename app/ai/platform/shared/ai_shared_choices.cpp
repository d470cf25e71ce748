/*
 * Builds the list of AIs offered for writing from two inputs: a context holder that watches the
 * engine checks and the device id, and the bootstrap map handed in by the caller.
 * localAiProviderEntries watches nothing itself, so a caller has to run it again when either input
 * changes. The order is fixed: this computer's engines, then active providers, then other online
 * machines.
 */
#include "app/ai/platform/shared/ai_shared_choices.h"

#include <exception>

#include "app/ai/platform/shared/ai_shared_map_fields.h"
#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using core::translateText;

namespace {

// Copies the objects listed under key. A missing key or a value that is no array gives an empty
// list, so callers loop without checks of their own.
std::vector<Json> mapsAt(const Json& bootstrap, const char* key) {
  std::vector<Json> maps;
  if (!bootstrap.is_object()) return maps;
  const auto list = bootstrap.find(key);
  if (list == bootstrap.end() || !list->is_array()) return maps;
  for (const Json& item : *list) {
    if (item.is_object()) maps.push_back(item);
  }
  return maps;
}

// The first matching catalogue entry, or null for an unknown value; entries without the compared
// key never match.
const CatalogApp* appWhere(const std::string& value, bool byEngine) {
  for (const CatalogApp& app : appCatalog()) {
    const std::optional<std::string>& key = byEngine ? app.cliEngine : app.providerVendor;
    if (key && *key == value) return &app;
  }
  return nullptr;
}

}  // namespace

const Holder<LocalAiContext> localAiContextProvider{"localAiContextProvider", [](Ref& ref) {
  LocalAiContext context;
  for (const CatalogApp& app : appCatalog()) {
    if (app.cliEngine) context.checks[*app.cliEngine] = ref.watch(cliCheckProvider(*app.cliEngine));
  }
  try {
    if (std::shared_ptr<core::AppState> state = ref.watch(core::authStoreProvider)) context.deviceId = state->deviceId();
  } catch (const std::exception&) {
    // Without the state file this computer has no id, so no machine is taken for it.
  }
  return context;
}};

std::vector<AiChoice> localAiProviderEntries(const LocalAiContext& context, const Json& bootstrap) {
  std::vector<AiChoice> choices;
  for (const CatalogApp& app : appCatalog()) {
    if (!app.cliEngine) continue;
    const auto check = context.checks.find(*app.cliEngine);
    if (check == context.checks.end() || !check->second || !check->second->ok) continue;
    if (!check->second->path || check->second->path->empty()) continue;
    choices.push_back({"cli:" + *app.cliEngine, cliEngineDisplayName(*app.cliEngine),
                       translateText("Trên máy này · theo gói đã đăng nhập"), &app, translateText("Máy này")});
  }
  for (const Json& provider : mapsAt(bootstrap, "providers")) {
    if (!mapFlag(provider, "is_active")) continue;
    std::optional<std::string> badge;
    // Written as the server's own word, the same in every language.
    if (mapFlag(provider, "is_default")) badge = "Mặc định";
    choices.push_back({"srv:" + mapText(provider, "id"), mapText(provider, "name"), mapText(provider, "model"),
                       appWhere(mapText(provider, "vendor"), false), badge});
  }
  for (const Json& machine : mapsAt(bootstrap, "local_agents")) {
    if (!mapFlag(machine, "online") || !mapFlag(machine, "is_active")) continue;
    // This computer is already offered through its "cli:" entries, so its server record is left
    // out. The test for an empty deviceId matters: a machine without a "device_id" reads as empty
    // text and would otherwise match a computer whose own id is unknown.
    if (!context.deviceId.empty() && mapText(machine, "device_id") == context.deviceId) continue;
    const Json owner = machine.value("owner", Json());
    choices.push_back({"srv:" + mapText(machine, "id"), mapText(machine, "engine_name"),
                       translateText("Máy {p} · {p2}", {{"p", mapText(machine, "device_name")},
                                                        {"p2", owner.is_object() ? mapText(owner, "name") : ""}}),
                       appWhere(mapText(machine, "engine"), true), std::nullopt});
  }
  return choices;
}

}  // namespace qv::ai
