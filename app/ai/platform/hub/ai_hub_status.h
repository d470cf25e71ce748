// How the hub judges each catalogue app from the AI bootstrap map and this machine's check of
// the app's command-line AI, and the sums the app list and the connection page show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/shared/ai_shared_map_fields.h"
#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// The maps of "providers" whose "vendor" is the app's providerVendor, in server order; none for
// an app without one.
std::vector<Json> vendorServerProviders(const CatalogApp& app, const Json& bootstrap);

// Connected, in error or not, with the label and the detail ("CLI trên máy · 2 máy CLI đang mở
// · API key"). check: the app's engine's last check, none without one.
AppConnectionStatus appConnectionStatus(const CatalogApp& app, const Json& bootstrap,
                                        const std::optional<CliCheck>& check);

// The maps of a list under key (none, a non-list or non-map items give fewer).
std::vector<Json> bootstrapList(const Json& bootstrap, const char* key);
// Runs visit on each of those maps in place, without copying them (large company lists).
template <class Visit>
void forEachMap(const Json& bootstrap, const char* key, Visit&& visit) {
  if (!bootstrap.is_object()) return;
  const auto found = bootstrap.find(key);
  if (found == bootstrap.end() || !found->is_array()) return;
  for (const Json& item : *found) {
    if (item.is_object()) visit(item);
  }
}
// A whole number: a fraction is cut, anything else counts 0.
long long countOf(const Json& map, const char* key);
// The sum of "channels" over the maps.
long long channelSum(const std::vector<Json>& providers);

}  // namespace qv::ai
