// The company's server AI connections of one vendor as the provider panel and its dialog read
// them: which vendor is a model server, the detail line, the menu, and what a save sends. No
// widgets.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

// The company's own model server: reached by an address, its key optional.
bool isModelServerVendor(const std::string& vendor);
// The "providers" of the vendor, in server order.
std::vector<Json> vendorProviders(const Json& bootstrap, const std::string& vendor);
// The first "vendors" map of the vendor, or none.
std::optional<Json> findVendorInfo(const Json& bootstrap, const std::string& vendor);

enum class ProviderTone { healthy, failing, paused };
ProviderTone providerTone(const Json& provider);
// The model, "key " + mask (not for a model server), the address (model server only) and
// "{n} lượt", joined by " · ".
std::string providerDetailLine(const Json& provider);
// The last error to show in red: only for an unhealthy connection; empty otherwise.
std::string providerShownError(const Json& provider);
// The menu's values in order ("-" for the divider); empty without the right to manage.
std::vector<std::string> providerMenuValues(const Json& provider, bool canManage);

// What the connect dialog holds when its save is pressed.
struct ProviderForm {
  std::string vendor;
  std::optional<std::string> providerId;  // the connection edited, none for a new one
  std::string name;
  std::string apiKey;
  std::string model;
  std::string apiUrl;
  bool addressShown = false;
};
// The "save" parameters, or the text that refuses the save ("Nhập API key", translated).
std::variant<Json, std::string> providerSaveParams(const ProviderForm& form);

// Which connection a save whose test failed stored, so that the next press edits it: the
// answer's "id", else the vendor's connection of that name that was not listed before the save.
std::optional<std::string> savedProviderId(const Json& answer);
std::optional<std::string> newlyListedProviderId(const Json& bootstrap, const std::string& vendor,
                                                 const std::string& name, const std::set<std::string>& knownIds);
std::set<std::string> providerIds(const Json& bootstrap, const std::string& vendor);

}  // namespace qv::ai
