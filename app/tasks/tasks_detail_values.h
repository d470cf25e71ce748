// What the task detail shows, derived afresh from the server's "task" answer on every rebuild:
// the rights it combines (never decided here), the status flow, the pending change, the levels
// and the texts its rows build. Nothing here keeps a copy of the task.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_work_spec.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

struct TaskDetailValues {
  Json answer = Json::object();
  Json task = Json::object();
  std::string myId;
  bool admin = false;
  bool canEdit = false;
  bool canEditChecklist = false;
  bool canDelete = false;
  bool watching = false;
  // The status the task is in: its workflow entry, else one made of "status_display" and "status_color".
  Json currentStatus = Json::object();
  // The workflow entries of "allowed_statuses", in the server's order; unknown codes dropped.
  std::vector<Json> allowedStatuses;
  std::string pendingCode;
  bool approver = false;  // my id is among the pending change's approvers
  std::vector<Json> checklist;
  std::set<int> workableIndices;
  std::optional<core::CalendarDateTime> due;
  const TaskLevel* priority = nullptr;
  const TaskLevel* difficulty = nullptr;
  std::string taskType = "normal";
  WorkSpec work;
  bool resultsNeeded = false;
  // The "results" answer, read only when results are needed; an empty map until it arrives.
  Json results = Json::object();
  std::string projectId;
  double hours = 0;
  std::vector<std::string> tags;

  static TaskDetailValues derive(const Json& answer, const Json& me);

  // The chip opens its menu and the next-step button shows: moves are allowed and none waits.
  bool movesOpen() const { return !allowedStatuses.empty() && pendingCode.empty(); }
  // The first allowed status that does not cancel; none without one or while moves are closed.
  std::optional<Json> nextStep() const;
  // May work (tick, record) the item at index: the results answer's "can_work" when it lists the
  // item (by "id", as text), else the task's rights.
  bool canWorkChecklistItem(const Json& item, int index, const Json& resultsAnswer) const;
  bool canWorkChecklistItem(const Json& item, int index) const { return canWorkChecklistItem(item, index, results); }
  // May record the task's own results: the results answer's "task_level" "can_work" when it has
  // that map, else "can_edit".
  bool canWorkTaskResults() const;
};

// Any id as text: 7 and "7" read the same.
std::string idText(const Json& value);

// The next-step button's label: "Hoàn thành" for a finishing status (translated by the caller),
// else Chuyển "name" built as written.
std::string nextStepLabel(const Json& status);
// Hours as typed: "," reads as "."; none unless a number at least 0.
std::optional<double> parseHoursInput(const std::string& text);
// "3 giờ", "2.5 giờ"; none for 0 or less.
std::optional<std::string> hoursText(double hours);
// Tags as typed: split at ",", trimmed, empty parts dropped.
std::vector<std::string> splitTagsInput(const std::string& text);
// "Bình luận 3", or "Bình luận" without comments (the word translated by the caller).
std::string withCount(const std::string& label, std::size_t count);
// "2/5 · 40%": done subtasks, all subtasks and the rolled-up progress.
std::string subtaskCountText(const std::vector<Json>& subtasks, const Json& progress);
// The title of an attachment chip: "original_name", else "filename", else none.
std::optional<std::string> attachmentName(const Json& attachment);
// A due date as "HH:mm · EEEE dd/MM/yyyy", the weekday in the app's language; a due at 00:00 (a
// plain date) as "EEEE dd/MM/yyyy" alone.
std::string dueDateText(const core::CalendarDateTime& at);
// text without blanks at its ends.
std::string trimmedText(const std::string& text);

}  // namespace qv::tasks
