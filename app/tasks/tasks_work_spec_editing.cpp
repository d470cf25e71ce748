/*
 * Keeps the editor's state as field texts beside a working WorkSpec, and turns one into the other.
 * start() fills the texts from a spec, the setters change the working copy, and buildSpec() reads
 * the texts again and returns a separate finished spec. Filter options take a second path:
 * filtersToFetch() names the filters that still lack options, the lists put into filterOptions
 * under filterCacheKey() end the asking, and filterChoices() builds the drop-down from them.
 * Unusable input falls back to a default instead of raising an error.
 */
#include "app/tasks/tasks_work_spec_editing.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <regex>

#include "app/core/core_translate.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

// Strips only these four ASCII characters. Blank text must return early, because substr() throws
// when its start is npos.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Lowers by Unicode rules, so accented letters match too. GLib allocates the result, which has to
// go back through g_free().
std::string lowered(const std::string& text) {
  gchar* down = g_utf8_strdown(text.c_str(), -1);
  std::string out = down ? down : "";
  g_free(down);
  return out;
}

// The pointer leads into entry, so it is good only as long as the caller keeps that entry alive.
const Json* filtersOf(const Json& entry) {
  const auto it = entry.find("filters");
  return it != entry.end() && it->is_array() ? &*it : nullptr;
}

// Options that are not a list are no options, as any other list of the catalogue is read.
std::vector<Json> ownOptions(const Json& filter) { return mapListAt(filter, "options"); }

}  // namespace

// The whole trimmed text must be a number: " 12 " gives 12, while "12a" and "" give 1. Values
// outside the range are clamped, so "0" and "-5" also give 1.
int parseTargetText(const std::string& text) {
  const std::string digits = trimmed(text);
  if (digits.empty()) return 1;
  // strtoll() sets errno on overflow but never clears it, so an older ERANGE would otherwise be
  // taken for this call's.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  if (end == digits.c_str() || *end != '\0') return 1;
  if (errno == ERANGE) return value < 0 ? 1 : kMaxWorkTarget;
  // Clamped while still a long long; narrowing to int first could wrap a large number into the
  // valid range.
  return static_cast<int>(std::clamp<long long>(value, 1, kMaxWorkTarget));
}

// "1.234,5" matches the grouped form, loses its dot to become "1234,5", and is parsed as "1234.5".
// "1.5" does not match and keeps its dot as the decimal mark.
double parseQuantityText(const std::string& text) {
  std::string compact;
  for (char c : trimmed(text)) {
    if (c != ' ') compact += c;
  }
  // Dots count as grouping only when each is followed by exactly three digits and at most three
  // digits lead: "1.234" is 1234, but "1234.567" keeps its fraction. Being static, the pattern is
  // compiled once.
  static const std::regex grouped(R"(^-?\d{1,3}(\.\d{3})+(,\d+)?$)");
  // Grouping dots must go before commas turn into dots, or the decimal mark would be erased with
  // them.
  if (std::regex_match(compact, grouped)) compact.erase(std::remove(compact.begin(), compact.end(), '.'), compact.end());
  std::replace(compact.begin(), compact.end(), ',', '.');
  if (compact.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(compact.c_str(), &end);
  return end == compact.c_str() || *end != '\0' ? 0 : value;
}

// The comma matters for reading the text back: parseQuantityText() would take "1.234" for 1234,
// but reads "1,234" as 1.234.
std::string quantityFieldText(double volume) {
  if (volume <= 0) return {};
  std::string text = formatQuantity(volume);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

WorkSpecDraft WorkSpecDraft::start(const WorkSpec& spec, bool siteTaskMode) {
  WorkSpecDraft draft;
  draft.working = spec;
  draft.targetText = std::to_string(spec.target);
  draft.volumeText = quantityFieldText(spec.volumeTarget);
  draft.unitText = spec.unit;
  // A spec that is already measured turns site mode on even when the task itself does not ask for
  // it.
  draft.siteMode = siteTaskMode || spec.isMeasured();
  return draft;
}

// The text stays exactly as typed while working.target always holds a usable number: an emptied
// field stays empty and the target is 1.
void WorkSpecDraft::setTargetText(const std::string& text) {
  targetText = text;
  working.target = parseTargetText(text);
}

// filterOptions is left alone: its keys carry the action, so returning to an earlier action finds
// its fetched lists again.
void WorkSpecDraft::selectAction(const std::string& key) {
  working.action = key;
  working.filters = Json::object();
}

// The empty value is the first choice filterChoices() offers. Removing the key, rather than
// storing "", makes "no filter" a missing member.
void WorkSpecDraft::setFilter(const std::string& key, const std::string& value) {
  if (value.empty()) {
    working.filters.erase(key);
  } else {
    working.filters[key] = value;
  }
}

// The draft is not changed, so the editor can go on after a refusal. Volume and unit are taken
// from their texts only for kind "volume"; other kinds keep what working holds.
std::optional<WorkSpec> WorkSpecDraft::buildSpec(const std::vector<Json>& catalogue) const {
  const std::optional<Json> entry = findCatalogAction(Json(catalogue), working.action);
  if (working.kind == "action" && !entry) return std::nullopt;
  WorkSpec spec = working;
  spec.target = parseTargetText(targetText);
  if (spec.kind == "volume") {
    spec.volumeTarget = parseQuantityText(volumeText);
    spec.unit = trimmed(unitText);
  }
  // An action picked before the kind was switched must not travel with the result. Only the copy
  // is cleared, so switching back still finds the choice in the draft.
  if (spec.kind != "action") {
    spec.action.clear();
    spec.filters = Json::object();
  }
  return spec;
}

std::vector<std::string> WorkSpecDraft::filtersToFetch(const std::vector<Json>& catalogue) const {
  std::vector<std::string> keys;
  const std::optional<Json> entry = findCatalogAction(Json(catalogue), working.action);
  if (!entry) return keys;
  const Json* filters = filtersOf(*entry);
  if (!filters) return keys;
  for (const Json& filter : *filters) {
    if (!filter.is_object()) continue;
    const std::string key = jsonTextForm(filter.value("key", Json()));
    // Presence in the cache is what counts, not its content, so a filter recorded with an empty
    // list is not asked for again.
    if (key.empty() || !ownOptions(filter).empty() || filterOptions.count(filterCacheKey(working.action, key))) continue;
    keys.push_back(key);
  }
  return keys;
}

std::vector<CatalogueGroup> catalogueGroups(const std::vector<Json>& catalogue, const std::string& query, bool siteMode,
                                            const std::string& workingAction) {
  const std::string wanted = lowered(trimmed(query));
  std::vector<CatalogueGroup> groups;
  for (const Json& entry : catalogue) {
    const std::string key = jsonTextForm(entry.value("key", Json()));
    // Only a JSON true marks a site entry. The working action passes this test regardless, but the
    // query below can still drop it.
    if (siteMode && entry.value("site", Json()) != Json(true) && key != workingAction) continue;
    const std::string group = jsonTextForm(entry.value("group", Json()));
    if (!wanted.empty()) {
      // Label and group form one text, so the query "report sales" finds the label "Daily report"
      // in the group "Sales".
      const std::string haystack = lowered(jsonTextForm(entry.value("label", Json())) + " " + group);
      if (haystack.find(wanted) == std::string::npos) continue;
    }
    // Entries of one group need not be adjacent: groups A, B, A give A with two entries, then B
    // with one.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const CatalogueGroup& g) { return g.name == group; });
    if (it == groups.end()) {
      groups.push_back({group, {}});
      // push_back() may move the vector's storage, so the iterator has to be taken anew.
      it = groups.end() - 1;
    }
    it->entries.push_back(entry);
  }
  return groups;
}

// The action is part of the key because two actions may use the same filter key with different
// options. Whoever fills filterOptions must build keys here, or the lookups miss.
std::string filterCacheKey(const std::string& action, const std::string& filterKey) { return action + "|" + filterKey; }

FilterChoices filterChoices(const WorkSpecDraft& draft, const Json& filter) {
  FilterChoices choices;
  choices.options.emplace_back("", translateText("Tất cả"));
  if (!filter.is_object()) return choices;
  const std::string key = jsonTextForm(filter.value("key", Json()));
  std::vector<Json> options = ownOptions(filter);
  // The filter's own options win; the cache is consulted only when there are none.
  if (options.empty()) {
    const auto cached = draft.filterOptions.find(filterCacheKey(draft.working.action, key));
    if (cached != draft.filterOptions.end()) options = cached->second;
  }
  for (const Json& option : options) {
    choices.options.emplace_back(jsonTextForm(option.value("value", Json())), jsonTextForm(option.value("label", Json())));
  }
  const auto held = draft.working.filters.find(key);
  // A held value that is not offered, for instance before its options arrive, leaves shown at ""
  // but stays in working.filters, so buildSpec() still includes it for an action.
  if (held != draft.working.filters.end()) {
    const std::string value = jsonTextForm(*held);
    // Skips the entry for all, which was added first and makes begin() + 1 valid even without
    // other options.
    const bool offered = std::any_of(choices.options.begin() + 1, choices.options.end(),
                                     [&](const auto& o) { return o.first == value; });
    if (offered) choices.shown = value;
  }
  return choices;
}

}  // namespace qv::tasks
