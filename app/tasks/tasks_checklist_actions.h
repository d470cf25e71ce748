// The rules behind the checklist's actions in the task detail: the lists a whole-list save
// sends, where a tick leads, which item of a freshly read task an action meant, and how an
// item's approval reads. Nothing here calls the server.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_work_spec.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// The items as a list for "update", each without its display-only "cl_docs_preview".
Json stripChecklistPreviews(const std::vector<Json>& items);

// Where item (once at index) now stands in checklist: by its "id" as text; an item without
// one only at the same place with the same title. None when it is gone.
std::optional<std::size_t> findChecklistItem(const std::vector<Json>& checklist, const Json& item, std::size_t index);

// The whole-list saves: the list with a new unticked item at its end, without the item at
// index, and with the item at index edited. An edit is put over a copy of the item, so keys
// the draft does not know ("approval_status" ...) stay, and it never changes "completed".
Json checklistWithAdded(const std::vector<Json>& checklist, const std::string& title);
Json checklistWithout(const std::vector<Json>& checklist, std::size_t index);
Json checklistWithEdited(const std::vector<Json>& checklist, std::size_t index, const ChecklistDraftItem& edited);

enum class ChecklistTick {
  measuredHint,  // volume and inspection items complete only through their results
  notMine,       // results are needed and the user may not record them (nor sees a record button)
  enterResult,   // a result is recorded instead of the tick
  toggle,        // "checklist_toggle"
};
ChecklistTick planChecklistTick(const Json& item, bool completed, bool mayWork);

// "rejection_count" as a number or numeric text; 0 when absent or unreadable.
int rejectionCount(const Json& item);
// "result_count" as a number; 0 when absent or not a number.
int resultCount(const Json& item);

enum class ChecklistApproval { none, pending, approved, rejected };
ChecklistApproval checklistApproval(const Json& item);
// The tick box reacts: the user may tick and the item neither waits for nor has its approval.
bool checklistTickOpen(const Json& item, bool canToggle);

}  // namespace qv::tasks
