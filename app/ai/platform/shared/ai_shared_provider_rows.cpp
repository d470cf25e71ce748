/*
 * Turns the server's provider maps into text and plain row data for the AI chooser, without
 * touching a widget. providerMenuRows goes through the entries once per group and takes a row's
 * two lines from providerEntryTitle and providerEntrySubtitle; the same provider type test decides
 * both the group and the wording. currentProviderEntry looks up the chosen map separately. Nothing
 * is kept between calls, so the rows must be built again when the entries or the selection change.
 */
#include "app/ai/platform/shared/ai_shared_provider_rows.h"

#include "app/ai/platform/shared/ai_shared_map_fields.h"
#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using core::translateText;

namespace {

bool isMachine(const Json& entry) { return mapText(entry, "provider_type") == "local_cli"; }

}  // namespace

std::string providerEntryTitle(const Json& entry) {
  if (!isMachine(entry)) {
    const std::string name = core::trimmedText(mapText(entry, "name"));
    return name.empty() ? mapText(entry, "model") : name;
  }
  std::string title = core::trimmedText(mapText(entry, "engine_name"));
  if (title.empty()) {
    const std::string name = mapText(entry, "name");
    // Without a "·" find gives npos and substr keeps the whole name; "Codex · Lan" gives "Codex"
    // once the space before the dot is trimmed.
    title = core::trimmedText(name.substr(0, name.find("·")));
  }
  const std::string label = core::trimmedText(mapText(entry, "cli_model_label"));
  if (!label.empty()) title += " · " + label;
  return title;
}

std::string providerEntrySubtitle(const Json& entry) {
  std::vector<std::string> parts;
  if (isMachine(entry)) {
    const std::string device = core::trimmedText(mapText(entry, "device_name"));
    if (!device.empty()) parts.push_back(device);
    // The owner may be missing or not a map; the name is read from a map only, and otherwise the
    // owner part is left out.
    const Json owner = entry.value("owner", Json());
    const std::string ownerName = owner.is_object() ? core::trimmedText(mapText(owner, "name")) : std::string();
    if (!ownerName.empty()) parts.push_back(ownerName);
    if (parts.empty()) parts.push_back(translateText("Máy nhân viên"));
  } else {
    const std::string model = core::trimmedText(mapText(entry, "model"));
    // Both sides are trimmed before comparing, so a model that differs from the name by outer
    // spaces alone is not repeated under the title.
    if (!model.empty() && model != core::trimmedText(mapText(entry, "name"))) parts.push_back(model);
    if (mapFlagIsFalse(entry, "supports_tools")) parts.push_back(translateText("không tra được dữ liệu"));
  }
  std::string joined;
  // The separator goes in only once something is there: "PC-01" and "Lan" give "PC-01 · Lan", a
  // lone part stays bare and no parts give "".
  for (const std::string& part : parts) joined += (joined.empty() ? "" : " · ") + part;
  return joined;
}

// The result points into entries, so it holds only while that vector lives and is not changed.
// With duplicate ids the first entry wins.
const Json* currentProviderEntry(const std::vector<Json>& entries, const std::string& selectedId) {
  // "" is the company default, never an entry that lacks an id.
  if (selectedId.empty()) return nullptr;
  for (const Json& entry : entries) {
    if (mapText(entry, "id") == selectedId) return &entry;
  }
  return nullptr;
}

std::vector<ProviderMenuRow> providerMenuRows(const std::vector<Json>& entries, const std::string& selectedId,
                                              const std::optional<std::string>& defaultTitle,
                                              const std::optional<std::string>& defaultSubtitle) {
  std::vector<ProviderMenuRow> rows;
  // The 5 extra places are the default row plus a divider and a heading for each of the two
  // groups: 3 entries spread over both groups make 8 rows.
  rows.reserve(entries.size() + 5);
  ProviderMenuRow standard;
  standard.title = defaultTitle.value_or(translateText("AI mặc định"));
  standard.subtitle = defaultSubtitle.value_or(translateText("Theo cấu hình AI của công ty"));
  // A selectedId that matches no entry leaves every row unselected, this one too; the default is
  // not marked in its place.
  standard.selected = selectedId.empty();
  rows.push_back(std::move(standard));
  // Shown as written: the two group names are the same in every language.
  for (const bool machines : {false, true}) {
    // The divider and heading wait for the group's first entry, so a group without entries adds no
    // rows. Within a group the entries keep the server's order.
    bool headed = false;
    for (const Json& entry : entries) {
      if (isMachine(entry) != machines) continue;
      if (!headed) {
        ProviderMenuRow divider;
        divider.kind = ProviderMenuRow::Kind::divider;
        rows.push_back(std::move(divider));
        ProviderMenuRow heading;
        heading.kind = ProviderMenuRow::Kind::heading;
        heading.title = machines ? "Máy nhân viên (Claude Code / Codex)" : "AI qua API";
        rows.push_back(std::move(heading));
        headed = true;
      }
      ProviderMenuRow row;
      row.id = mapText(entry, "id");
      row.title = providerEntryTitle(entry);
      row.subtitle = providerEntrySubtitle(entry);
      row.machine = machines;
      row.online = mapFlag(entry, "online");
      row.isDefault = mapFlag(entry, "is_default");
      // An entry lacking an id has row.id "", which would equal the company default's "" and mark
      // two rows at once without the first test.
      row.selected = !selectedId.empty() && row.id == selectedId;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace qv::ai
