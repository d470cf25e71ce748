// What the create-task form holds and the rules it follows, without widgets: the task type it
// stands for, switching project, applying a loaded template, validating, the "create" body and
// emptying for the next task. The dialog owns one and rebuilds from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_checklist_draft.h"
#include "app/tasks/tasks_work_spec.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// What an opener presets; every member may be left out.
struct CreateTaskPresets {
  std::optional<std::string> projectId;
  std::optional<core::CalendarDateTime> initialDue;
  std::optional<std::string> parentTaskId;
  std::optional<std::string> initialStatus;
};

struct CreateTaskDraft {
  std::string title;
  std::string hours;  // as typed
  std::string tags;   // as typed, comma separated
  std::optional<std::string> projectId;
  std::optional<std::string> status;
  std::string phaseId;  // empty: no parent
  std::vector<Json> assignees;
  std::optional<Json> reviewer;
  ChecklistDraftList checklist;
  WorkSpec work;
  std::optional<std::string> chosenType;
  std::optional<core::CalendarDateTime> due;
  int priority = 2;
  int difficulty = 1;
  bool reminder = false;
  std::optional<Json> appliedTemplate;
  std::optional<std::string> descriptionTemplate;

  static CreateTaskDraft opened(const CreateTaskPresets& presets);

  // The chosen type, else "outcome" for a counted work, else "site" in a construction project.
  std::string taskType(bool constructionProject) const;
  // A type other than "outcome" drops the expected result.
  void chooseTaskType(const std::string& type);
  // A new project forgets what belonged to the old one: status, phase, people, line assignees;
  // lines that need approval fall back to me as approver.
  void selectProject(const std::string& id, const std::optional<Json>& me);
  // "Mục {p} \"…\" cần chọn người duyệt" for the first written line needing an approver without one.
  std::optional<std::string> firstItemMissingApprover() const;
  // The first failing rule's message (translated), none when the draft may be sent.
  std::optional<std::string> validationError() const;
  // The "create" body in the server's order; descriptionHtml is the editor's export.
  Json createParams(const std::string& descriptionHtml, bool constructionProject) const;
  // Pours a loaded template in; a typed title stays. The description to load is descriptionTemplate.
  void fillFromTemplate(const Json& detail, const std::optional<Json>& me);
  // Empties what is particular to one task; the settings stay for the next one.
  void resetForNext();
};

// The tags of a template's card: category, checklist lines, hours ("8.0h") and uses; empty ones
// are left for the card to skip.
std::vector<std::string> taskTemplateTags(const Json& entry);
// Whether a template matches every word of a search over its name, description and title.
bool taskTemplateMatches(const Json& entry, const std::string& query);

// A due as the form shows it: "HH:mm · EEE dd/MM/yyyy" in the interface language.
std::string dueFieldText(const core::CalendarDateTime& due);

// The hours as typed ("1,5" reads as 1.5); none when they are no number.
std::optional<double> parseTaskHours(const std::string& text);
// The comma separated names, trimmed, empty ones dropped.
std::vector<std::string> parseTaskTags(const std::string& text);
// A template's hours for the hours field: "8" for 8, "2.5" for 2.5, empty for none or 0.
std::string templateHoursText(const Json& hours);

}  // namespace qv::tasks
