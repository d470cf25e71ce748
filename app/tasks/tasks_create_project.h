// What the create-project form holds and the rules it follows, without widgets: the template
// being chosen (a late detail for another template is dropped), validating, the two create
// bodies and what the answer reports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// The template's tasks listed under it; the rest are counted.
inline constexpr std::size_t kTemplateTasksShown = 30;

struct CreateProjectDraft {
  bool fromTemplate = false;
  std::string name;
  std::string budget;  // as shown, digits grouped by "."
  std::vector<std::string> quickTasks;
  std::optional<std::string> projectType;  // none until the drop-down is used
  std::string status = "planning";
  int priority = 2;
  std::string color;  // "#RRGGBB"; the form starts it at the first of its colours
  std::optional<core::CalendarDate> start;
  std::optional<core::CalendarDate> end;
  std::vector<Json> managers;
  std::vector<Json> members;
  std::optional<Json> chosenTemplate;
  std::optional<Json> templateDetail;
  bool templateLoading = false;

  // The budget's digits as a number; 0 when empty (more digits than fit read as 0).
  long long budgetValue() const;
  // The non-empty trimmed lines of typed text appended; false when there were none.
  bool addQuickTasks(const std::string& typed);
  // Chooses a template: an empty name, or the last template's name, becomes its name.
  void chooseTemplate(const Json& entry);
  // Whether a detail answer for this template id is still wanted.
  bool stillChosen(const std::string& templateId) const;
  // The first failing rule's message (translated), none when the draft may be sent.
  std::optional<std::string> validationError() const;
  // "create_project" or "create_project_from_template".
  std::string createAction() const;
  // typeShown is the type the drop-down shows when none was chosen (the first offered).
  Json createParams(const std::string& descriptionHtml, const std::optional<std::string>& typeShown) const;
  // The new project's id from the create answer, empty when it has none.
  std::string createdProjectId(const Json& answer) const;
  // The message bar's text after a create.
  std::string createdMessage(const Json& answer) const;
};

// The list under a template detail's "tasks_template".
std::vector<Json> templateTasksOf(const Json& detail);

}  // namespace qv::tasks
