/*
 * Turns the server's task answer into the values the detail view reads, and parses or formats the
 * short texts around them. derive builds a fresh TaskDetailValues from the answer and my own
 * record, replacing wrongly shaped parts with empty ones. Ids and status codes are compared
 * through idText, so number and text forms match. derive leaves results empty; the canWork checks
 * use it once it is filled and fall back on the task's rights until then.
 */
#include "app/tasks/tasks_detail_values.h"

#include <cmath>
#include <cstdlib>

#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

std::string idText(const Json& value) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // A whole float loses its fraction, so 7.0 reads "7" like the integer 7, while 7.5 keeps its
    // text form. Below 1e15 a double holds whole numbers exactly and the cast cannot overflow.
    if (std::floor(number) == number && std::abs(number) < 1e15) return std::to_string(static_cast<long long>(number));
  }
  return jsonTextForm(value);
}

std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // A text of blanks alone must leave here: substr throws when it starts at npos.
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

TaskDetailValues TaskDetailValues::derive(const Json& answer, const Json& me) {
  TaskDetailValues v;
  if (answer.is_object()) v.answer = answer;
  const Json& task = memberOf(v.answer, "task");
  if (task.is_object()) v.task = task;
  v.myId = idText(memberOf(me, "id"));
  v.admin = flagOf(me, "is_admin");
  v.canEdit = flagOf(v.answer, "can_edit");
  v.canEditChecklist = flagOf(v.answer, "can_edit_checklist");
  v.canDelete = flagOf(v.answer, "can_delete");
  v.watching = flagOf(v.answer, "is_watching");

  const std::vector<Json> statuses = mapListAt(v.answer, "task_statuses");
  const std::string status = idText(memberOf(v.task, "status"));
  // Set before the search, so a status the workflow does not list still has a name and colour to
  // show.
  v.currentStatus = Json{{"name", jsonTextForm(memberOf(v.task, "status_display"))},
                         {"color", memberOf(v.task, "status_color")}};
  for (const Json& entry : statuses) {
    if (idText(memberOf(entry, "code")) == status) {
      v.currentStatus = entry;
      break;
    }
  }
  const Json& allowed = memberOf(v.answer, "allowed_statuses");
  if (allowed.is_array()) {
    // The codes drive the outer loop to keep their order: codes 3, 1 against entries 1, 2, 3 give
    // entries 3, 1.
    for (const Json& code : allowed) {
      for (const Json& entry : statuses) {
        if (idText(memberOf(entry, "code")) == idText(code)) {
          v.allowedStatuses.push_back(entry);
          break;
        }
      }
    }
  }

  v.pendingCode = idText(memberOf(v.task, "pending_approval_status_code"));
  const Json& approvers = memberOf(v.task, "pending_approval_approver_ids");
  // An empty id of mine must not count, or it would match an approver id that also reads as empty.
  if (!v.pendingCode.empty() && !v.myId.empty() && approvers.is_array()) {
    for (const Json& id : approvers) v.approver = v.approver || idText(id) == v.myId;
  }

  const Json& checklist = memberOf(v.task, "checklist");
  if (checklist.is_array()) v.checklist = mapListAt(v.task, "checklist");
  const Json& indices = memberOf(v.answer, "checklist_item_indices");
  if (indices.is_array()) {
    for (const Json& index : indices) {
      if (const auto n = numberOf(index)) v.workableIndices.insert(static_cast<int>(*n));
    }
  }
  v.due = parseServerDate(memberOf(v.task, "due_date"));
  // Both pointers lead to rows of static tables, so they stay valid in copies of these values and
  // are never null after derive.
  v.priority = &priorityLevel(memberOf(v.task, "priority"));
  v.difficulty = &difficultyLevel(memberOf(v.task, "difficulty_score"));
  const std::string answerType = jsonTextForm(memberOf(v.answer, "task_type"));
  const std::string taskType = jsonTextForm(memberOf(v.task, "task_type"));
  v.taskType = !answerType.empty() ? answerType : !taskType.empty() ? taskType : "normal";
  v.work = WorkSpec::fromJson(memberOf(v.task, "work"));
  v.resultsNeeded = !v.work.isPlainCheck();
  // One item that asks for more than a tick is enough, even when the task itself is a plain check.
  for (const Json& item : v.checklist) v.resultsNeeded = v.resultsNeeded || !WorkSpec::fromJson(item).isPlainCheck();
  v.projectId = idText(memberOf(v.task, "project_id"));
  v.hours = numberOf(memberOf(v.task, "estimated_hours")).value_or(0);
  const Json& tags = memberOf(v.task, "tags");
  if (tags.is_array()) {
    for (const Json& tag : tags) {
      std::string text = jsonTextForm(tag);
      if (!text.empty()) v.tags.push_back(std::move(text));
    }
  }
  return v;
}

std::optional<Json> TaskDetailValues::nextStep() const {
  if (!movesOpen()) return std::nullopt;
  for (const Json& status : allowedStatuses) {
    // With a cancelling status first and an open one second, the second is offered; if all of them
    // cancel, there is no next step.
    if (!flagOf(status, "is_cancelled")) return status;
  }
  return std::nullopt;
}

bool TaskDetailValues::canWorkChecklistItem(const Json& item, int index, const Json& resultsAnswer) const {
  const std::string id = idText(memberOf(item, "id"));
  // A listed item settles the question, even with a "can_work" of false that the task's rights
  // would have overruled. An item without an id matches nothing and goes to the fallback.
  for (const Json& listed : mapListAt(resultsAnswer, "checklist")) {
    if (!id.empty() && idText(memberOf(listed, "id")) == id) return flagOf(listed, "can_work");
  }
  return canEdit || workableIndices.count(index) > 0 || canEditChecklist;
}

bool TaskDetailValues::canWorkTaskResults() const {
  const Json& level = memberOf(results, "task_level");
  // Here too a present map wins: its false is not softened by canEdit.
  return level.is_object() ? flagOf(level, "can_work") : canEdit;
}

std::string nextStepLabel(const Json& status) {
  return "Chuyển \"" + jsonTextForm(memberOf(status, "name")) + "\"";
}

std::optional<double> parseHoursInput(const std::string& typed) {
  std::string text = trimmedText(typed);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "1,5" becomes 1.5 but "2h" ends early
  // and gives none. It also accepts "inf" and "nan", which isfinite turns away.
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

std::optional<std::string> hoursText(double hours) {
  // Written as a negation so that NaN, which compares false with everything, gives none as well.
  if (!(hours > 0)) return std::nullopt;
  return formatQuantity(Json(hours)) + " giờ";
}

std::vector<std::string> splitTagsInput(const std::string& text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  // start may equal the size after a trailing comma; substr then yields an empty part, which is
  // dropped. "a, ,b," gives "a" and "b".
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    std::string part = trimmedText(text.substr(start, end - start));
    if (!part.empty()) tags.push_back(std::move(part));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return tags;
}

std::string withCount(const std::string& label, std::size_t count) {
  return count == 0 ? label : label + " " + std::to_string(count);
}

std::string subtaskCountText(const std::vector<Json>& subtasks, const Json& progress) {
  std::size_t done = 0;
  for (const Json& subtask : subtasks) done += flagOf(subtask, "is_done") ? 1 : 0;
  // A null progress counts as 0, so two done of five without one reads "2/5 · 0%".
  return std::to_string(done) + "/" + std::to_string(subtasks.size()) + " · " +
         formatQuantity(progress.is_null() ? Json(0) : progress) + "%";
}

std::optional<std::string> attachmentName(const Json& attachment) {
  // The order of the keys is the preference; an empty name moves on to the next.
  for (const char* key : {"original_name", "filename"}) {
    std::string name = jsonText(attachment, key);
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

std::string dueDateText(const core::CalendarDateTime& at) {
  auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  const core::DateSymbols& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  // weekdayOf counts from 1 and the symbol table from 0, hence the subtraction.
  const std::string day = symbols.weekdays[static_cast<std::size_t>(core::weekdayOf(at.date) - 1)] + " " +
                          two(at.date.day) + "/" + two(at.date.month) + "/" + std::to_string(at.date.year);
  // A plain date from the server reads as midnight: a deadline of a day, shown without a time.
  if (at.time == core::TimeOfDay{}) return day;
  return two(at.time.hour) + ":" + two(at.time.minute) + " · " + day;
}

}  // namespace qv::tasks
