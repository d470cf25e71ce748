/*
 * Keeps the project page apart from the widgets and dialogs it shows: a view name becomes a new
 * body widget, and dialogs are reached through a table of functions. The table starts with the
 * tasks area's dialogs and can be changed in place.
 */
#include "app/planning/planning_ui_project_views.h"

#include "app/planning/planning_ui_board.h"
#include "app/planning/planning_ui_calendar.h"
#include "app/planning/planning_ui_task_list.h"
#include "app/planning/planning_ui_timeline.h"
#include "app/tasks/tasks_ui_ask_ai.h"
#include "app/tasks/tasks_ui_ask_ai_schedule.h"
#include "app/tasks/tasks_ui_project_feature.h"
#include "app/tasks/tasks_ui_sub_project.h"

namespace qv::planning {

namespace {

ProjectPageHooks defaultHooks() {
  ProjectPageHooks hooks;
  hooks.featureDialog = [](Gtk::Widget& from, std::int64_t projectId, const Json& item) {
    tasks::showProjectFeatureDialog(from, projectId, item);
  };
  hooks.subProjectForm = [](Gtk::Widget& from, std::int64_t projectId) { tasks::showSubProjectForm(from, projectId); };
  hooks.askAi = [](Gtk::Widget& from, std::int64_t projectId, const std::string& name) {
    tasks::showAskAiDialog(from, tasks::AskAiTarget::project(projectId, name));
  };
  hooks.aiReportSchedule = [](Gtk::Widget& from, std::int64_t projectId, const std::string& name) {
    tasks::showAiReportScheduleDialog(from, Json(projectId), name);
  };
  return hooks;
}

}  // namespace

// The names are those the page's view switch stores; a new view needs both an option there and a
// branch here, or it shows the task list.
Gtk::Widget* buildProjectView(const std::string& view, std::int64_t projectId) {
  if (view == "board") return Gtk::make_managed<ProjectBoard>(projectId);
  if (view == "timeline") return Gtk::make_managed<ProjectTimeline>(projectId);
  if (view == "calendar") return Gtk::make_managed<TaskCalendar>();
  return Gtk::make_managed<TaskList>();
}

ProjectPageHooks& projectPageHooks() {
  // Created on the first call and shared by the whole process. Callers get a reference, so an
  // assignment through it affects every later call.
  static ProjectPageHooks hooks = defaultHooks();
  return hooks;
}

}  // namespace qv::planning
