/*
 * Works out label suggestions and edits the chosen list, as plain functions without shared state.
 * Suggestions ignore case against the chosen labels, while duplicates elsewhere are judged by
 * exact text.
 */
#include "app/channels/care/care_labels.h"

#include <glib.h>

#include <algorithm>
#include <set>

#include "app/channels/care/care_values.h"

namespace qv::care {

namespace {
// Lower-cases by Unicode rules, so "ĐƠN" matches "đơn". GLib allocates the result, which is copied
// and then freed.
std::string lowered(const std::string& text) {
  gchar* folded = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(folded ? folded : "");
  g_free(folded);
  return out;
}
}  // namespace

std::vector<std::string> labelSuggestions(const std::vector<std::string>& presets,
                                          const std::vector<std::pair<std::string, int>>& usage,
                                          const std::vector<std::string>& chosen) {
  std::set<std::string> taken;
  for (const std::string& label : chosen) taken.insert(lowered(label));
  std::vector<std::string> candidates;
  std::set<std::string> seen;
  // With "Vip" chosen, both "VIP" and "vip" are hidden; with nothing chosen, both are offered.
  auto offer = [&](const std::string& label) {
    if (!seen.insert(label).second) return;
    if (taken.count(lowered(label))) return;
    if (candidates.size() < kLabelSuggestionsShown) candidates.push_back(label);
  };
  for (const std::string& label : presets) offer(label);
  for (const auto& [label, count] : usage) offer(label);
  return candidates;
}

// A null answer means no presets and gives an empty list; a single nameless preset rejects the
// whole answer.
std::optional<std::vector<std::string>> presetNames(const Json& answer) {
  std::vector<std::string> names;
  if (answer.is_null()) return names;
  if (!answer.is_array()) return std::nullopt;
  for (const Json& preset : answer) {
    if (!preset.is_object() || !preset.contains("name") || preset["name"].is_null()) return std::nullopt;
    names.push_back(textOf(preset["name"]));
  }
  return names;
}

// Case counts here: "vip" is added beside "VIP".
void addLabel(std::vector<std::string>& chosen, const std::string& label) {
  if (std::find(chosen.begin(), chosen.end(), label) == chosen.end()) chosen.push_back(label);
}

std::string typedLabel(const std::string& text) { return trimmedText(text); }

}  // namespace qv::care
