/*
 * Finds the scope around the calling widget and hands the request to the opener held there;
 * without a scope or an opener, nothing happens.
 */
#include "app/tasks/tasks_ui_ask_ai_schedule.h"

#include "app/tasks/tasks_ui_scope.h"

namespace qv::tasks {

void showAiReportScheduleDialog(Gtk::Widget& from, const Json& projectId, const std::string& projectName) {
  Scope* scope = taskScopeOf(from);
  if (!scope) return;
  if (const AiReportScheduleOpener open = scope->read(aiReportScheduleOpenerProvider)) open(from, projectId, projectName);
}

}  // namespace qv::tasks
