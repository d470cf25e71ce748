// Creating or editing one scheduled AI report: on or off, a project (with its content) or the
// user's own tasks, the hour and minute, the weekdays, extra recipients, a note and the AI.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ai/platform/shared/ai_shared_report_schedule.h"
#include "app/ui_kit/ui_kit_form.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class FormDialog;
}

namespace qv::ai {

struct AiReportScheduleDialogOptions {
  Json projectId;  // a project to preselect for a new schedule
  Json existing;  // the schedule to edit; null for a new one
  std::string projectName;  // the preselected project's name, offered even when it is closed
};

// The content kinds of a project report in their order: key and translated label.
const std::vector<std::pair<std::string, std::string>>& reportContentKinds();
// The form the dialog opens with: existing's values, else a project report at 08:00 Monday to
// Friday, on, for the default AI.
AiReportScheduleForm initialReportForm(const AiReportScheduleDialogOptions& options);
// The minute choices: 0, 15, 30 and 45, and the form's own minute when it is another, in order.
std::vector<ui::FormOption> reportMinuteOptions(int minute);
// The project choices: the open projects, after the preselected one when it is not among them.
std::vector<ui::FormOption> reportProjectOptions(const std::vector<Json>& openProjects, const std::string& project,
                                                 const std::string& projectName);

// Opens the dialog over context's window; done(true) once the schedule was saved.
ui::FormDialog* showAiReportScheduleDialog(Gtk::Widget& context, AiReportScheduleDialogOptions options,
                                           std::function<void(bool saved)> done = {});
// The same for a new schedule of a project, as the task screens open it.
void openAiReportScheduleForProject(Gtk::Widget& from, const Json& projectId, const std::string& projectName);

}  // namespace qv::ai
