/*
 * Builds the JSON lists for whole-list checklist saves and decides what a tick on one item leads
 * to. The list builders all start from stripChecklistPreviews, so they work on a copy and leave
 * the caller's checklist untouched. An index must belong to the very list passed with it; after a
 * fresh read, findChecklistItem gives the item's place in the new list. planChecklistTick weighs
 * completion and results, while checklistTickOpen looks only at permission and approval.
 */
#include "app/tasks/tasks_checklist_actions.h"

#include <algorithm>
#include <cstdlib>

#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

Json stripChecklistPreviews(const std::vector<Json>& items) {
  Json list = Json::array();
  for (const Json& item : items) {
    Json copy = item;
    if (copy.is_object()) copy.erase("cl_docs_preview");
    list.push_back(std::move(copy));
  }
  return list;
}

// An id that is no longer in the list gives none, even if the same title still stands at index.
// The fallback also asks that the entry at index has no id, so an item without one is not matched
// to an entry that has one.
std::optional<std::size_t> findChecklistItem(const std::vector<Json>& checklist, const Json& item, std::size_t index) {
  const std::string id = idText(memberOf(item, "id"));
  if (!id.empty()) {
    for (std::size_t i = 0; i < checklist.size(); ++i) {
      if (idText(memberOf(checklist[i], "id")) == id) return i;
    }
    return std::nullopt;
  }
  if (index < checklist.size() && idText(memberOf(checklist[index], "id")).empty() &&
      jsonTextForm(memberOf(checklist[index], "title")) == jsonTextForm(memberOf(item, "title"))) {
    return index;
  }
  return std::nullopt;
}

Json checklistWithAdded(const std::vector<Json>& checklist, const std::string& title) {
  Json list = stripChecklistPreviews(checklist);
  list.push_back(Json{{"title", title}, {"completed", false}});
  return list;
}

Json checklistWithout(const std::vector<Json>& checklist, std::size_t index) {
  Json list = stripChecklistPreviews(checklist);
  if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return list;
}

Json checklistWithEdited(const std::vector<Json>& checklist, std::size_t index, const ChecklistDraftItem& edited) {
  Json list = stripChecklistPreviews(checklist);
  if (index >= list.size()) return list;
  Json item = list[index].is_object() ? list[index] : Json::object();
  // Read before the merge and written back after it, so a "completed" key in the draft cannot win.
  const bool completed = flagOf(item, "completed");
  const Json draft = edited.toJson(static_cast<int>(index));
  for (auto it = draft.begin(); it != draft.end(); ++it) item[it.key()] = it.value();
  item["completed"] = completed;
  list[index] = std::move(item);
  return list;
}

ChecklistTick planChecklistTick(const Json& item, bool completed, bool mayWork) {
  const WorkSpec spec = WorkSpec::fromJson(item);
  // The measured hint points at the record button under the row, which only those who may
  // work the item have.
  if (completed && !flagOf(item, "completed") && spec.isMeasured()) {
    return mayWork ? ChecklistTick::measuredHint : ChecklistTick::notMine;
  }
  // With a target of 3, a result_count of 2 stops the tick and 3 lets it through. Unticking skips
  // both checks and always gives toggle.
  if (completed && !spec.isPlainCheck() && resultCount(item) < spec.target) {
    return mayWork ? ChecklistTick::enterResult : ChecklistTick::notMine;
  }
  return ChecklistTick::toggle;
}

int rejectionCount(const Json& item) {
  const Json& value = memberOf(item, "rejection_count");
  if (value.is_number()) return std::max(0, static_cast<int>(value.get<double>()));
  if (!value.is_string()) return 0;
  const std::string text = trimmedText(value.get<std::string>());
  if (text.empty()) return 0;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // The number must end where the text ends, so "12a" gives 0. The upper bound also drops values
  // that strtol capped on overflow and keeps the cast to int in range.
  return end == text.c_str() + text.size() && n > 0 && n < 1'000'000 ? static_cast<int>(n) : 0;
}

int resultCount(const Json& item) {
  const Json& value = memberOf(item, "result_count");
  // Fractions are cut, so 2.9 counts as 2; unlike rejectionCount, numeric text gives 0.
  return value.is_number() ? static_cast<int>(value.get<double>()) : 0;
}

ChecklistApproval checklistApproval(const Json& item) {
  const std::string status = jsonTextForm(memberOf(item, "approval_status"));
  if (status == "pending") return ChecklistApproval::pending;
  if (status == "approved") return ChecklistApproval::approved;
  if (status == "rejected") return ChecklistApproval::rejected;
  // An unknown status counts as none, so it does not close the tick box in checklistTickOpen.
  return ChecklistApproval::none;
}

bool checklistTickOpen(const Json& item, bool canToggle) {
  const ChecklistApproval approval = checklistApproval(item);
  return canToggle && approval != ChecklistApproval::pending && approval != ChecklistApproval::approved;
}

}  // namespace qv::tasks
