/*
 * Turns the fields of a "project" answer into what the project page shows: a percentage, a summary
 * line, feature labels and routes, and menu entries. featureRouteOf finds its item through
 * featureItemOf, which searches the list from projectFeatureItems. Apart from the only-mine switch
 * no state is kept here; the functions work from their arguments and, for translated texts, the
 * interface language.
 */
#include "app/planning/planning_project_page.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <algorithm>

#include "app/core/core_calendar.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using core::translateText;
using tasks::memberOf;

const StateHolder<bool> onlyMyTasksProvider{"onlyMyTasksProvider", false};

int wholeProjectProgress(const Json& project) {
  const double progress = tasks::numberOf(memberOf(project, "progress")).value_or(0);
  // Written as a negation so that NaN also ends here; a test for <= 0 would let it through to the
  // cast.
  if (!(progress > 0)) return 0;
  // The cap comes before the cast, so a huge number gives 100 and does not overflow the int.
  return static_cast<int>(std::trunc(std::min(progress, 100.0)));
}

std::string projectSummaryText(const Json& project) {
  std::string text;
  const std::string type = jsonTextForm(memberOf(project, "project_type_label"));
  if (!type.empty()) text += translateText(type) + " · ";
  text += translateText("{p}% · {done}/{total} việc · {status}",
                        {{"p", std::to_string(wholeProjectProgress(project))},
                         {"done", std::to_string(tasks::wholeNumberOf(memberOf(project, "completed_tasks")))},
                         {"total", std::to_string(tasks::wholeNumberOf(memberOf(project, "total_tasks")))},
                         {"status", jsonTextForm(memberOf(project, "status_name"))}});
  if (const auto end = tasks::parseServerDate(memberOf(project, "end_date"))) {
    text += translateText(" · hạn {date}", {{"date", core::dateText(end->date)}});
  }
  return text;
}

std::vector<Json> projectFeatureItems(const Json& project) { return tasks::mapListAt(project, "feature_items"); }

std::string featureEntryLabel(const Json& item) {
  if (jsonTextForm(memberOf(item, "key")) == "excel") return translateText("Xuất Excel");
  const std::string label = jsonTextForm(memberOf(item, "label"));
  return label.empty() ? std::string() : translateText(label);
}

Json featureItemOf(const Json& project, const std::string& key) {
  for (const Json& item : projectFeatureItems(project)) {
    if (jsonTextForm(memberOf(item, "key")) == key) return item;
  }
  // Null is not an object, which is how featureRouteOf notices that the project has no such
  // feature.
  return nullptr;
}

FeatureRoute featureRouteOf(const Json& project, const std::string& key) {
  // Decided before the lookup, so this route needs no entry in the project's feature items.
  if (key == "sub_projects") return FeatureRoute::subProjects;
  const Json item = featureItemOf(project, key);
  if (!item.is_object()) return FeatureRoute::none;
  // Comes before the excel test: an "excel" item without the "view" flag also goes to the web.
  if (!tasks::flagOf(item, "view")) return FeatureRoute::web;
  return key == "excel" ? FeatureRoute::excel : FeatureRoute::dialog;
}

std::vector<MoreEntry> projectMoreEntries(const Json& project) {
  std::vector<MoreEntry> entries{{"ai", "Hỏi AI: báo cáo tiến độ, rủi ro, kế hoạch"},
                                 {"schedule", "Báo cáo AI định kỳ vào Tin nhắn"},
                                 {"web", "Mở trên web"}};
  if (tasks::flagOf(project, "can_edit")) entries.push_back({"template", "Lưu làm mẫu"});
  return entries;
}

std::int64_t projectIdNumber(const std::string& id) {
  // strtoll sets errno on overflow but does not clear it on success, so an old error would spoil a
  // good id. "42" gives 42; "42a", an empty id and a number too large give 0.
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(id.c_str(), &end, 10);
  if (id.empty() || errno != 0 || (end && *end)) return 0;
  return number;
}

}  // namespace qv::planning
