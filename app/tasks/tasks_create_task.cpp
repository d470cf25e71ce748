/*
 * Holds the logic of a create-task form: how a draft is opened, changed, checked and turned into a
 * request, and how typed hours and tags are read. A draft starts in opened, may be filled by a
 * template or moved to another project, and should pass validationError before createParams, which
 * does not check again. Hours and tags stay as typed text in the draft and are parsed only when
 * the request is built. Checklist lines are shared objects, so changes made here show wherever the
 * same line is held. After a create, resetForNext clears the task's own content and keeps the rest
 * for another one.
 */
#include "app/tasks/tasks_create_task.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/core_date_symbols.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_language.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

std::string personId(const Json& person) { return jsonTextForm(memberOf(person, "id")); }

// Gives a whole level from 1 to 4: 2.9 becomes 2, 0 becomes 1 and 9 becomes 4. A null or
// unreadable value takes the fallback.
int levelOf(const Json& value, double fallback) {
  const double number = value.is_null() ? fallback : numberOf(value).value_or(fallback);
  return static_cast<int>(std::clamp(std::trunc(number), 1.0, 4.0));
}

}  // namespace

std::vector<std::string> taskTemplateTags(const Json& entry) {
  // The category comes first and the use count last in each result; checklist size and hours
  // appear between them only when above 0.
  std::vector<std::string> tags{jsonTextForm(memberOf(entry, "category_display"))};
  if (const auto lines = wholeNumberOf(memberOf(entry, "checklist_count")); lines > 0) {
    tags.push_back(translateText("{n} mục checklist", {{"n", std::to_string(lines)}}));
  }
  if (const double hours = numberOf(memberOf(entry, "estimated_hours")).value_or(0); hours > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fh", hours);
    tags.emplace_back(text);
  }
  tags.push_back(translateText("Đã dùng {p} lần", {{"p", std::to_string(wholeNumberOf(memberOf(entry, "usage_count")))}}));
  return tags;
}

bool taskTemplateMatches(const Json& entry, const std::string& query) {
  // The three fields are joined with spaces, so the query is tested against them together and
  // words at a field's edge do not run into the next.
  const std::string text = jsonTextForm(memberOf(entry, "name")) + " " + jsonTextForm(memberOf(entry, "description")) +
                           " " + jsonTextForm(memberOf(entry, "title_template"));
  return core::matchesAllWords(text, query);
}

std::string dueFieldText(const core::CalendarDateTime& due) {
  const auto& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d", due.time.hour, due.time.minute);
  // weekdayOf is lowered by one to index shortWeekdays, which counts from 0.
  return std::string(time) + " · " + symbols.shortWeekdays[core::weekdayOf(due.date) - 1] + " " + core::dateText(due.date);
}

std::optional<double> parseTaskHours(const std::string& text) {
  std::string written = core::trimmedText(text);
  // A comma is read as the decimal sign, so "1,5" gives 1.5 and "1,000" gives 1.
  std::replace(written.begin(), written.end(), ',', '.');
  if (written.empty()) return std::nullopt;
  char* end = nullptr;
  const double hours = std::strtod(written.c_str(), &end);
  // Text left over after the number, as in "2h", makes the whole input unreadable, and isfinite
  // rejects "inf" and "nan". Zero and negative hours are returned here and left out later by
  // createParams.
  if (end != written.c_str() + written.size() || !std::isfinite(hours)) return std::nullopt;
  return hours;
}

std::vector<std::string> parseTaskTags(const std::string& text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The last part has no comma after it, so min ends it at the end of the text. Blank parts
    // vanish and repeated tags stay: "a, ,b,a" gives a, b, a.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string part = core::trimmedText(text.substr(start, comma - start));
    if (!part.empty()) tags.push_back(std::move(part));
    start = comma + 1;
  }
  return tags;
}

std::string templateHoursText(const Json& hours) {
  const double value = hours.is_null() ? 0 : numberOf(hours).value_or(0);
  // Written as a negation so that NaN also gives an empty text.
  if (!(value > 0)) return "";
  return formatQuantity(value);
}

CreateTaskDraft CreateTaskDraft::opened(const CreateTaskPresets& presets) {
  CreateTaskDraft draft;
  draft.projectId = presets.projectId;
  draft.due = presets.initialDue;
  draft.status = presets.initialStatus;
  // The phase is the parent task: createParams sends phaseId as "parent_task_id", and an empty one
  // means no parent.
  draft.phaseId = presets.parentTaskId.value_or("");
  return draft;
}

// The order decides: an explicit choice wins, then work that is more than a plain check makes it
// "outcome", and only then does the kind of project count.
std::string CreateTaskDraft::taskType(bool constructionProject) const {
  if (chosenType) return *chosenType;
  if (!work.isPlainCheck()) return "outcome";
  return constructionProject ? "site" : "normal";
}

void CreateTaskDraft::chooseTaskType(const std::string& type) {
  chosenType = type;
  // Leaving "outcome" discards the work details, so switching back later starts from a default
  // WorkSpec.
  if (type != "outcome") work = WorkSpec{};
}

void CreateTaskDraft::selectProject(const std::string& id, const std::optional<Json>& me) {
  // Choosing the same project again must return here, or it would wipe the status, phase and
  // people already picked.
  if (projectId == id) return;
  projectId = id;
  status.reset();
  phaseId.clear();
  assignees.clear();
  reviewer.reset();
  for (const auto& line : checklist) {
    line->assignee.reset();
    // Lines that need approval fall back to the signed-in user. If me is empty they have no
    // approver, and firstItemMissingApprover reports them.
    line->approver = line->needsApproval ? me : std::nullopt;
  }
}

std::optional<std::string> CreateTaskDraft::firstItemMissingApprover() const {
  for (std::size_t i = 0; i < checklist.size(); ++i) {
    const ChecklistDraftItem& line = *checklist[i];
    const std::string trimmed = core::trimmedText(line.title);
    if (trimmed.empty() || !line.needsApproval || line.approver) continue;
    // The number is the line's place in the form, blank lines included: with a blank second line,
    // a fault in the third is reported as 3.
    return translateText("Mục {p} \"{trim}\" cần chọn người duyệt", {{"p", std::to_string(i + 1)}, {"trim", trimmed}});
  }
  return std::nullopt;
}

std::optional<std::string> CreateTaskDraft::validationError() const {
  if (core::trimmedText(title).empty()) return translateText("Nhập tiêu đề công việc");
  if (!projectId || projectId->empty()) return translateText("Chọn dự án");
  return firstItemMissingApprover();
}

Json CreateTaskDraft::createParams(const std::string& descriptionHtml, bool constructionProject) const {
  Json params = Json::object();
  params["title"] = core::trimmedText(title);
  params["project_id"] = projectId.value_or("");
  if (status) params["status"] = *status;
  if (!phaseId.empty()) params["parent_task_id"] = phaseId;
  if (!descriptionHtml.empty()) params["description"] = descriptionHtml;
  params["priority"] = priority;
  params["difficulty_score"] = difficulty;
  if (!assignees.empty()) {
    Json ids = Json::array();
    for (const Json& person : assignees) ids.push_back(personId(person));
    params["assigned_users"] = std::move(ids);
  }
  if (reviewer) params["quality_inspector"] = personId(*reviewer);
  if (due) params["due_date"] = formatLocalMinute(*due);
  if (const auto hoursRead = parseTaskHours(hours); hoursRead && *hoursRead > 0) params["estimated_hours"] = *hoursRead;
  if (const auto tagList = parseTaskTags(tags); !tagList.empty()) params["tags"] = tagList;
  // The reminder counts back from the due date, so it is left out when there is none.
  if (reminder && due) {
    params["reminder_enabled"] = true;
    params["reminder_mode"] = "days";
    params["reminder_days_before"] = 1;
  }
  Json lines = Json::array();
  for (const auto& line : checklist) {
    if (core::trimmedText(line->title).empty()) continue;
    // The order passed on counts only the lines already kept, so skipping a blank line leaves no
    // gap: lines A, blank, B get 0 and 1.
    lines.push_back(line->toJson(static_cast<int>(lines.size())));
  }
  if (!lines.empty()) params["checklist"] = std::move(lines);
  const std::string type = taskType(constructionProject);
  params["task_type"] = type;
  // "outcome" can also be chosen while the work is still a plain check; the type then goes out
  // without "work".
  if (type == "outcome" && !work.isPlainCheck()) params["work"] = work.toParams();
  return params;
}

void CreateTaskDraft::fillFromTemplate(const Json& detail, const std::optional<Json>& me) {
  appliedTemplate = detail;
  // Only the title is protected from the template. Priority, difficulty, hours, tags and checklist
  // are replaced, even by defaults or nothing when the template lacks them.
  if (core::trimmedText(title).empty()) {
    std::string fromTemplate = jsonTextForm(memberOf(detail, "title_template"));
    if (fromTemplate.empty()) fromTemplate = jsonTextForm(memberOf(detail, "name"));
    title = fromTemplate;
  }
  descriptionTemplate = jsonTextForm(memberOf(detail, "description_template"));
  priority = levelOf(memberOf(detail, "priority"), 2);
  difficulty = levelOf(memberOf(detail, "difficulty_score"), 1);
  hours = templateHoursText(memberOf(detail, "estimated_hours"));
  std::string tagText;
  if (const Json& tagList = memberOf(detail, "tags"); tagList.is_array()) {
    for (const Json& tag : tagList) tagText += (tagText.empty() ? "" : ", ") + jsonTextForm(tag);
  }
  tags = tagText;
  checklist.clear();
  // The reviewer already chosen for the task approves the template's lines; without one it is the
  // signed-in user.
  const std::optional<Json> approver = reviewer ? reviewer : me;
  for (const Json& entry : mapListAt(detail, "checklist_template")) {
    std::string lineTitle = core::trimmedText(jsonTextForm(memberOf(entry, "title")));
    if (lineTitle.empty()) continue;
    auto line = newDraftLine(lineTitle);
    line->needsApproval = flagOf(entry, "needs_approval");
    if (line->needsApproval) line->approver = approver;
    line->spec = WorkSpec::fromJson(entry);
    checklist.push_back(std::move(line));
  }
  // A template without a "work" map leaves the draft's current work as it is.
  if (const Json& templateWork = memberOf(detail, "work"); templateWork.is_object()) {
    work = WorkSpec::fromJson(templateWork);
  }
}

// Project, phase, people, due date, hours, tags and the chosen type are among the values that
// carry over to the next task.
void CreateTaskDraft::resetForNext() {
  title.clear();
  checklist.clear();
  work = WorkSpec{};
  appliedTemplate.reset();
  descriptionTemplate.reset();
}

}  // namespace qv::tasks
