// What the work kind editor works on without its widgets: the copy being edited with its field
// texts, the numbers typed into them, the catalogue as the editor lists it and the choices of an
// action's filters.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tasks/tasks_work_spec.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// A typed target: its whole number, 1 when it does not parse, kept within 1 .. 1,000,000.
int parseTargetText(const std::string& text);
// A typed quantity: spaces dropped, "1.234,5" read with "." grouping thousands, "," as the decimal
// mark; 0 when it does not parse.
double parseQuantityText(const std::string& text);
// The planned volume as the field shows it: "12,5"; empty for 0 or less.
std::string quantityFieldText(double volume);

// The copy of a spec in the editor and its fields' texts.
struct WorkSpecDraft {
  WorkSpec working;
  std::string targetText;
  std::string volumeText;
  std::string unitText;
  // Fixed when the draft starts: the construction kinds are offered.
  bool siteMode = false;
  // Server options fetched for a filter, by "action|filter"; an empty list records a failure.
  std::map<std::string, std::vector<Json>> filterOptions;

  static WorkSpecDraft start(const WorkSpec& spec, bool siteTaskMode);
  void setTargetText(const std::string& text);
  // A new action forgets the filters chosen for the previous one.
  void selectAction(const std::string& key);
  // Sets a filter, or with the empty value removes it.
  void setFilter(const std::string& key, const std::string& value);
  // The finished spec; none for kind "action" without an action of the catalogue.
  std::optional<WorkSpec> buildSpec(const std::vector<Json>& catalogue) const;
  // The working action's filters whose options come from the server and are not fetched yet,
  // in the entry's order.
  std::vector<std::string> filtersToFetch(const std::vector<Json>& catalogue) const;
};

struct CatalogueGroup {
  std::string name;  // "" for entries without a group
  std::vector<Json> entries;
};
// The entries to list for query (trimmed, case aside, over the label and the group), grouped in
// the order groups first appear; in site mode only site actions, and the working one.
std::vector<CatalogueGroup> catalogueGroups(const std::vector<Json>& catalogue, const std::string& query, bool siteMode,
                                            const std::string& workingAction);

struct FilterChoices {
  std::vector<std::pair<std::string, std::string>> options;  // value, label; first "" for all
  std::string shown;  // the working value when offered, else ""
};
// The drop-down of one filter of the working action: its own options, else those fetched.
FilterChoices filterChoices(const WorkSpecDraft& draft, const Json& filter);
std::string filterCacheKey(const std::string& action, const std::string& filterKey);

}  // namespace qv::tasks
