#include "app/planning/planning_ui_project_views.h"

#include <gtkmm/box.h>

#include "app/planning/planning_ui_board.h"
#include "app/planning/planning_ui_calendar.h"
#include "app/planning/planning_ui_task_list.h"
#include "app/planning/planning_ui_timeline.h"
#include "app/tasks/tasks_ui_ask_ai.h"
#include "app/tasks/tasks_ui_ask_ai_schedule.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using ui::translateText;

namespace {

ProjectPageHooks standInHooks() {
  ProjectPageHooks hooks;
  hooks.featureDialog = [](Gtk::Widget& from, std::int64_t, const Json& item) {
    ui::showSnack(from, translateText("Trang «{p}» sắp có", {{"p", jsonTextForm(item.value("label", Json()))}}));
  };
  hooks.subProjectForm = [](Gtk::Widget& from, std::int64_t) {
    ui::showSnack(from, translateText("Quản lý hạng mục sắp có"));
  };
  hooks.askAi = [](Gtk::Widget& from, std::int64_t projectId, const std::string& name) {
    tasks::showAskAiDialog(from, tasks::AskAiTarget::project(projectId, name));
  };
  hooks.aiReportSchedule = [](Gtk::Widget& from, std::int64_t projectId, const std::string& name) {
    tasks::showAiReportScheduleDialog(from, Json(projectId), name);
  };
  return hooks;
}

}  // namespace

Gtk::Widget* buildProjectView(const std::string& view, std::int64_t projectId) {
  if (view == "board") return Gtk::make_managed<ProjectBoard>(projectId);
  if (view == "timeline") return Gtk::make_managed<ProjectTimeline>(projectId);
  if (view == "calendar") return Gtk::make_managed<TaskCalendar>();
  return Gtk::make_managed<TaskList>();
}

ProjectPageHooks& projectPageHooks() {
  static ProjectPageHooks hooks = standInHooks();
  return hooks;
}

}  // namespace qv::planning
