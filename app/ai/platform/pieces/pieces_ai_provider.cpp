/*
 * Turns the provider maps into an ordered list of ids and labels, then fills a drop-down from it.
 * The empty id stands for the default entry throughout, both in the list and in what the callback
 * receives.
 */
#include "app/ai/platform/pieces/pieces_ai_provider.h"

#include "app/core/core_translate.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using core::translateText;

namespace {

// A missing key is read as JSON null, and anything that is not a map gives an empty text.
std::string field(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : std::string();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> aiProviderEntries(const std::vector<Json>& providers,
                                                                   bool defaultAllowed,
                                                                   const std::optional<std::string>& defaultLabel) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (defaultAllowed) {
    entries.emplace_back("", (defaultLabel ? *defaultLabel : translateText("AI mặc định")) + " · " +
                                 translateText("Theo cấu hình AI của công ty"));
  }
  // The two groups: the server's AIs through their API first, the staff machines' after.
  for (const bool machines : {false, true}) {
    // Each pass takes one group, so the given order survives within it.
    const std::string group =
        machines ? translateText("Máy nhân viên (Claude Code / Codex)") : translateText("AI qua API");
    for (const Json& provider : providers) {
      // Any type other than "local_cli", a missing one included, goes to the API group.
      if ((field(provider, "provider_type") == "local_cli") != machines) continue;
      const std::string id = field(provider, "id");
      // An empty id would be taken for the default entry, so such a provider is left out.
      if (id.empty()) continue;
      const std::string name = field(provider, "name");
      // A provider without a name is shown by its id, as in "AI qua API · 7" for id 7.
      entries.emplace_back(id, group + " · " + (name.empty() ? id : name));
    }
  }
  return entries;
}

AiProviderPicker::AiProviderPicker(const std::vector<Json>& providers, const std::string& selectedId,
                                   std::function<void(const std::string&)> changed, bool defaultAllowed,
                                   const std::optional<std::string>& defaultLabel) {
  // Records whether the selected id is among the entries, the default's "" included.
  bool found = false;
  for (const auto& [id, label] : aiProviderEntries(providers, defaultAllowed, defaultLabel)) {
    append(id, label);
    found = found || id == selectedId;
  }
  if (!defaultAllowed && selectedId.empty()) found = true;
  // An id no provider has is shown as it is, so the picker sends what it shows.
  if (!found && !selectedId.empty()) append(selectedId, selectedId);
  // With no default entry and no selected id, nothing is preselected.
  if (!selectedId.empty() || defaultAllowed) set_active_id(selectedId);
  setAccessible(*this, translateText("Nhà cung cấp AI"), AccessibleRole::comboBox);
  // Connected after the first selection, so building the picker does not call changed; only later
  // changes do.
  signal_changed().connect([this, changed = std::move(changed)] {
    if (changed) changed(std::string(get_active_id()));
  });
}

}  // namespace qv::ai
