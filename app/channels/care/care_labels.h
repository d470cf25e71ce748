// The rules of the conversation labels dialog without widgets: the chosen labels (exact text,
// insertion order) and the suggestions offered beside them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::care {

inline constexpr std::size_t kLabelSuggestionsShown = 24;

// The presets first, then the labels in use (most used first), each text once; those equal to a
// chosen label when lower-cased are left out; the first 24.
std::vector<std::string> labelSuggestions(const std::vector<std::string>& presets,
                                          const std::vector<std::pair<std::string, int>>& usage,
                                          const std::vector<std::string>& chosen);
// The "name" of every preset of the worker's answer, in order; none when one has no name.
std::optional<std::vector<std::string>> presetNames(const Json& answer);
// label added to chosen unless the same text is there already.
void addLabel(std::vector<std::string>& chosen, const std::string& label);
// The typed text trimmed; empty when there is nothing to add.
std::string typedLabel(const std::string& text);

}  // namespace qv::care
