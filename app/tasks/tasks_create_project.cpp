/*
 * Applies the rules of a create-project form: it takes in typed text and a template choice, checks
 * the draft, builds the request and reads the answer. fromTemplate selects one of two paths
 * through the checks, the request and the answer, so it must keep its value from validation until
 * the answer has been read. Choosing a template marks its detail as loading, and stillChosen tells
 * whether a detail that arrives belongs to the current choice. createParams does not validate, so
 * validationError has to come first.
 */
#include "app/tasks/tasks_create_project.h"

#include <cctype>
#include <limits>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

// The time is left at its default and dropped by keeping only the first ten characters.
std::string dayText(core::CalendarDate date) { return formatLocalMinute({date, {}}).substr(0, 10); }

Json idsOf(const std::vector<Json>& people) {
  Json ids = Json::array();
  for (const Json& person : people) ids.push_back(jsonTextForm(memberOf(person, "id")));
  return ids;
}

std::string templateId(const Json& entry) { return jsonTextForm(memberOf(entry, "id")); }

}  // namespace

long long CreateProjectDraft::budgetValue() const {
  long long value = 0;
  for (const char c : budget) {
    // Grouping dots and other non-digits are skipped, so "1.500.000" gives 1500000.
    if (!std::isdigit(static_cast<unsigned char>(c))) continue;
    const int digit = c - '0';
    // Tested before multiplying, because signed overflow is undefined behaviour. The 0 returned
    // for too large a number makes createParams leave the budget out.
    if (value > (std::numeric_limits<long long>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

bool CreateProjectDraft::addQuickTasks(const std::string& typed) {
  bool added = false;
  std::size_t start = 0;
  while (start <= typed.size()) {
    // When no newline is left, find gives npos and min turns it into the end of the text; start
    // then passes the size and the loop ends. Text that ends in a newline takes one more round
    // with an empty line, which is dropped.
    const std::size_t lineEnd = std::min(typed.find('\n', start), typed.size());
    std::string line = core::trimmedText(typed.substr(start, lineEnd - start));
    if (!line.empty()) {
      quickTasks.push_back(std::move(line));
      added = true;
    }
    start = lineEnd + 1;
  }
  return added;
}

void CreateProjectDraft::chooseTemplate(const Json& entry) {
  // Read before chosenTemplate is replaced. A name equal to the last template's counts as not
  // typed: choosing A and then B turns "A" into "B", while a typed "My plan" stays.
  const std::string previousName = chosenTemplate ? jsonTextForm(memberOf(*chosenTemplate, "name")) : "";
  if (core::trimmedText(name).empty() || name == previousName) name = jsonTextForm(memberOf(entry, "name"));
  chosenTemplate = entry;
  // The held detail belongs to the previous choice, so it is dropped at once rather than when the
  // new one arrives.
  templateDetail.reset();
  templateLoading = true;
}

bool CreateProjectDraft::stillChosen(const std::string& id) const {
  return chosenTemplate && templateId(*chosenTemplate) == id;
}

std::optional<std::string> CreateProjectDraft::validationError() const {
  if (fromTemplate && !chosenTemplate) return translateText("Chọn một mẫu dự án");
  if (core::trimmedText(name).empty()) return translateText("Nhập tên dự án");
  // The dates are compared only when both are set, and the same day for both passes.
  if (start && end && *end < *start) return translateText("Ngày kết thúc phải sau ngày bắt đầu");
  return std::nullopt;
}

std::string CreateProjectDraft::createAction() const {
  return fromTemplate ? "create_project_from_template" : "create_project";
}

Json CreateProjectDraft::createParams(const std::string& descriptionHtml,
                                      const std::optional<std::string>& typeShown) const {
  Json params = Json::object();
  const long long budgetNumber = budgetValue();
  if (fromTemplate) {
    params["template_id"] = chosenTemplate ? memberOf(*chosenTemplate, "id") : Json();
    params["project_name"] = core::trimmedText(name);
    // This body carries one manager, the first chosen; the other path sends the whole list as
    // "manager_ids".
    if (!managers.empty()) params["manager_id"] = jsonTextForm(memberOf(managers.front(), "id"));
    if (!members.empty()) params["members"] = idsOf(members);
    if (start) params["start_date"] = dayText(*start);
    if (end) params["end_date"] = dayText(*end);
    if (budgetNumber > 0) params["budget"] = budgetNumber;
    return params;
  }
  params["name"] = core::trimmedText(name);
  params["description"] = descriptionHtml;
  // What the drop-down shows is what is created, also when it was never opened.
  if (const auto type = projectType ? projectType : typeShown; type && !type->empty()) params["project_type"] = *type;
  params["status"] = status;
  params["priority"] = priority;
  params["color"] = color;
  if (budgetNumber > 0) params["budget"] = budgetNumber;
  if (start) params["start_date"] = dayText(*start);
  if (end) params["end_date"] = dayText(*end);
  if (!managers.empty()) params["manager_ids"] = idsOf(managers);
  if (!members.empty()) params["member_ids"] = idsOf(members);
  if (!quickTasks.empty()) params["quick_tasks"] = quickTasks;
  return params;
}

std::string CreateProjectDraft::createdProjectId(const Json& answer) const {
  return jsonTextForm(memberOf(answer, fromTemplate ? "project_id" : "id"));
}

std::string CreateProjectDraft::createdMessage(const Json& answer) const {
  const std::string trimmed = core::trimmedText(name);
  if (fromTemplate) {
    return translateText("Đã tạo dự án \"{name}\" với {p} công việc từ mẫu",
                         {{"name", trimmed}, {"p", std::to_string(wholeNumberOf(memberOf(answer, "tasks_count")))}});
  }
  const auto created = wholeNumberOf(memberOf(answer, "tasks_created"));
  if (created > 0) {
    return translateText("Đã tạo dự án \"{name}\" và {p} công việc", {{"name", trimmed}, {"p", std::to_string(created)}});
  }
  return translateText("Đã tạo dự án \"{name}\"", {{"name", trimmed}});
}

std::vector<Json> templateTasksOf(const Json& detail) { return mapListAt(detail, "tasks_template"); }

}  // namespace qv::tasks
