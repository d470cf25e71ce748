// The rows of the AI chooser's menu, without widgets: the default entry, then the AIs reached
// through an API and the staff machines, each group under a divider and its heading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

struct ProviderMenuRow {
  enum class Kind { entry, divider, heading };
  Kind kind = Kind::entry;
  std::string id;  // the reported id; "" for the default entry
  std::string title;  // a heading's text, or the entry's title
  std::string subtitle;  // "" shows none
  bool machine = false;  // a staff machine's command-line AI
  bool online = false;  // the machine is running
  bool isDefault = false;  // the "Mặc định" badge; never on the default entry
  bool selected = false;
  bool operator==(const ProviderMenuRow&) const = default;
};

// The default entry takes defaultTitle and defaultSubtitle, else the translated built-in texts.
std::vector<ProviderMenuRow> providerMenuRows(const std::vector<Json>& entries, const std::string& selectedId,
                                              const std::optional<std::string>& defaultTitle,
                                              const std::optional<std::string>& defaultSubtitle);

// The first entry whose "id" as text is selectedId, or null (always for "").
const Json* currentProviderEntry(const std::vector<Json>& entries, const std::string& selectedId);

}  // namespace qv::ai
