// What the project page derives from the "project" answer, without widgets: the whole-number
// progress, the summary line, the menu entries, and the choice that narrows the board, the
// calendar and the timeline to the user's own tasks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// "Việc của tôi": only the user's own tasks (kept per account, starts off).
extern const StateHolder<bool> onlyMyTasksProvider;

// The progress 0 .. 100 with its fraction dropped (67.9 counts as 67); 0 when missing.
int wholeProjectProgress(const Json& project);

// "{type} · {p}% · {done}/{total} việc · {status} · hạn dd/MM/yyyy", the type and the deadline only
// when the project has them.
std::string projectSummaryText(const Json& project);

// The "feature_items" that are maps, in the server's order.
std::vector<Json> projectFeatureItems(const Json& project);
// The label of a feature entry: "Xuất Excel" for "excel", else the translated "label".
std::string featureEntryLabel(const Json& item);
// The first feature item whose "key" is key, or null.
Json featureItemOf(const Json& project, const std::string& key);

// What a feature choice leads to.
enum class FeatureRoute { none, subProjects, web, excel, dialog };
FeatureRoute featureRouteOf(const Json& project, const std::string& key);

// The "Thêm" entries as (value, untranslated label): "ai", "schedule", "web", and "template" only
// when the user may edit the project.
struct MoreEntry {
  std::string value;
  std::string label;
};
std::vector<MoreEntry> projectMoreEntries(const Json& project);

// A project id of the task filter as the number the planning views take; 0 when it is none.
std::int64_t projectIdNumber(const std::string& id);

}  // namespace qv::planning
