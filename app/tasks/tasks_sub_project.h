// The rules of a project's items dialog without widgets: the roll-up figures, each item's line,
// and the new item's validation and "sub_project_create" body. Progress, lateness and days left
// come from the server; these only say how they read.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "app/core/core_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// The four figures over the items: whole-project progress, items, late items, tasks done.
struct ProjectFigures {
  std::string progress;  // "67%"
  std::string items;
  std::string lateItems;
  bool anyLate = false;
  std::string tasksDone;  // "12/30"
  bool operator==(const ProjectFigures&) const = default;
};
ProjectFigures projectFigures(const Json& project);

// The note on how the server rolled the progress up; none without a "rollup" map.
std::optional<std::string> rollupNote(const Json& project);

// How an item's bar and days text are coloured.
enum class ItemTone { done, late, open };
ItemTone itemTone(const Json& item);
// "status · 3/8 việc · 2 việc trễ hạn · leads · money", empty parts left out (translated).
std::string itemMetaLine(const Json& item);
// "Xong hết việc", "Trễ {n} ngày", "Còn {n} ngày", or empty without a "delta" (translated).
std::string itemDaysText(const Json& item);

// What the user typed for a new item.
struct SubProjectDraft {
  std::string name;
  std::string value;  // as typed; only its digits are sent
  std::optional<core::CalendarDate> start;
  std::optional<core::CalendarDate> end;
};
// The "sub_project_create" parameters, or the first failing rule's message (translated).
std::variant<std::string, Json> subProjectCreateParams(const std::string& projectId, const SubProjectDraft& draft);

// "yyyy-MM-dd".
std::string isoDateText(core::CalendarDate date);

}  // namespace qv::tasks
