/*
 * Picks one vendor's connections out of the bootstrap JSON, derives what a row shows of them, and
 * shapes the parameters of a save. vendorProviders feeds both providerIds, the snapshot before a
 * save, and newlyListedProviderId, which compares a later list with it. No state is kept between
 * calls, so the caller holds the snapshot.
 */
#include "app/ai/platform/connections/connections_provider_rules.h"

#include "app/core/core_desktop_json.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::ai {

// The choice made here decides in other places whether a key is required, whether the key mask is
// shown and whether the address is a main field.
bool isModelServerVendor(const std::string& vendor) { return vendor == "ollama"; }

std::vector<Json> vendorProviders(const Json& bootstrap, const std::string& vendor) {
  std::vector<Json> out;
  for (const Json& provider : core::jsonMapsAt(bootstrap, "providers")) {
    if (mapText(provider, "vendor") == vendor) out.push_back(provider);
  }
  return out;
}

std::optional<Json> findVendorInfo(const Json& bootstrap, const std::string& vendor) {
  for (const Json& info : core::jsonMapsAt(bootstrap, "vendors")) {
    if (mapText(info, "id") == vendor) return info;
  }
  return std::nullopt;
}

namespace {

// "is_active" false pauses a connection; a missing value leaves it active.
bool isPaused(const Json& provider) { return mapFlagIsFalse(provider, "is_active"); }

// Only the exact text counts. Any other status makes an unpaused connection failing.
bool isHealthy(const Json& provider) { return mapText(provider, "status") == "healthy"; }

}  // namespace

ProviderTone providerTone(const Json& provider) {
  // A pause outranks health, so a paused connection is shown as paused whatever its last status
  // was.
  if (isPaused(provider)) return ProviderTone::paused;
  return isHealthy(provider) ? ProviderTone::healthy : ProviderTone::failing;
}

std::string providerDetailLine(const Json& provider) {
  const bool modelServer = isModelServerVendor(mapText(provider, "vendor"));
  std::vector<std::string> parts{mapText(provider, "model")};
  if (const std::string mask = mapText(provider, "key_mask"); !mask.empty() && !modelServer) {
    parts.push_back("key " + mask);
  }
  if (modelServer) parts.push_back(mapText(provider, "api_url"));
  // A count of 0 adds no part. Model "m1", mask "ab" and 12 requests give "m1 · key ab · 12 lượt".
  if (const long long requests = fieldCount(provider, "total_requests"); requests > 0) {
    parts.push_back(std::to_string(requests) + " lượt");
  }
  return joinShownParts(parts);
}

std::string providerShownError(const Json& provider) {
  // The pause plays no part here: a paused connection that is not healthy still shows its last
  // error.
  return isHealthy(provider) ? std::string() : mapText(provider, "last_error");
}

std::vector<std::string> providerMenuValues(const Json& provider, bool canManage) {
  if (!canManage) return {};
  std::vector<std::string> values;
  // The connection that is already the default gets no entry for making it so.
  if (!mapFlag(provider, "is_default")) values.push_back("default");
  values.insert(values.end(), {"edit", "toggle", "-", "delete"});
  return values;
}

std::variant<Json, std::string> providerSaveParams(const ProviderForm& form) {
  const std::string key = core::trimmedText(form.apiKey);
  // The key is trimmed first, so one made of spaces is refused like an empty one. A connection
  // with an id may go without, as may a model server.
  if (!form.providerId && !isModelServerVendor(form.vendor) && key.empty()) {
    return core::translateText("Nhập API key");
  }
  Json params = Json::object();
  params["vendor"] = form.vendor;
  if (form.providerId) params["provider_id"] = *form.providerId;
  params["name"] = core::trimmedText(form.name);
  // An empty key is left out instead of being sent as an empty text, which would be a value of its
  // own.
  if (!key.empty()) params["api_key"] = key;
  params["model"] = core::trimmedText(form.model);
  // A shown address is sent even when it is empty, whereas a hidden one is left out altogether.
  if (form.addressShown) params["api_url"] = core::trimmedText(form.apiUrl);
  params["test"] = true;
  params["_slow"] = true;
  return params;
}

std::optional<std::string> savedProviderId(const Json& answer) {
  // "id" wins over "provider_id". None from both tells the dialog to fall back on the lookup by
  // name.
  std::string id = mapText(answer, "id");
  if (id.empty()) id = mapText(answer, "provider_id");
  if (id.empty()) return std::nullopt;
  return id;
}

std::optional<std::string> newlyListedProviderId(const Json& bootstrap, const std::string& vendor,
                                                 const std::string& name, const std::set<std::string>& knownIds) {
  // The save sends the name trimmed, so the untrimmed form text might not equal the listed one.
  const std::string wanted = core::trimmedText(name);
  for (const Json& provider : vendorProviders(bootstrap, vendor)) {
    const std::string id = mapText(provider, "id");
    // Known ids are skipped so that an older connection of the same name is not edited by mistake.
    // With "3" known and both "3" and "8" listed under the wanted name, the result is "8".
    if (!id.empty() && !knownIds.contains(id) && mapText(provider, "name") == wanted) return id;
  }
  return std::nullopt;
}

std::set<std::string> providerIds(const Json& bootstrap, const std::string& vendor) {
  std::set<std::string> ids;
  for (const Json& provider : vendorProviders(bootstrap, vendor)) ids.insert(mapText(provider, "id"));
  return ids;
}

}  // namespace qv::ai
