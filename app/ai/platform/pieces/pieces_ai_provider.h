// Choosing the AI that answers: the default entry, then the server's providers, then the staff
// machines' command-line AIs.
#pragma once

#include <gtkmm/comboboxtext.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

// The entries of the picker, in order: (id, label); the default entry has the id "".
std::vector<std::pair<std::string, std::string>> aiProviderEntries(const std::vector<Json>& providers,
                                                                   bool defaultAllowed,
                                                                   const std::optional<std::string>& defaultLabel);

// A drop-down over providers (maps with "id", "name", "provider_type"); selectedId "" selects the
// default entry, an id no provider has is an entry of its own. A choice calls changed with its id
// ("" for the default).
class AiProviderPicker : public Gtk::ComboBoxText {
 public:
  AiProviderPicker(const std::vector<Json>& providers, const std::string& selectedId,
                   std::function<void(const std::string&)> changed, bool defaultAllowed = true,
                   const std::optional<std::string>& defaultLabel = std::nullopt);
};

}  // namespace qv::ai
