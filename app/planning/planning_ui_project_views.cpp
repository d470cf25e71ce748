#include "app/planning/planning_ui_project_views.h"

#include <gtkmm/box.h>

#include "app/planning/planning_ui_board.h"
#include "app/planning/planning_ui_calendar.h"
#include "app/planning/planning_ui_task_list.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using ui::translateText;

namespace {

// A centred note in place of a view that is still being built.
Gtk::Widget* comingPanel(char32_t glyph, const std::string& title) {
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  panel->set_halign(Gtk::ALIGN_CENTER);
  panel->set_valign(Gtk::ALIGN_CENTER);
  panel->set_vexpand(true);
  panel->set_hexpand(true);
  panel->pack_start(*ui::makeIcon(glyph, 40, "qv-fg-muted"), false, false);
  auto* name = ui::makeText(title, 15, 500, "qv-fg-text");
  panel->pack_start(*name, false, false);
  auto* note = ui::makeText(translateText("Sắp có trong bản tới"), 12.5, 400, "qv-fg-muted");
  panel->pack_start(*note, false, false);
  return panel;
}

ProjectPageHooks standInHooks() {
  ProjectPageHooks hooks;
  hooks.featureDialog = [](Gtk::Widget& from, std::int64_t, const Json& item) {
    ui::showSnack(from, translateText("Trang «{p}» sắp có", {{"p", jsonTextForm(item.value("label", Json()))}}));
  };
  hooks.subProjectForm = [](Gtk::Widget& from, std::int64_t) {
    ui::showSnack(from, translateText("Quản lý hạng mục sắp có"));
  };
  hooks.askAi = [](Gtk::Widget& from, std::int64_t, const std::string&) {
    ui::showSnack(from, translateText("Hỏi AI về dự án sắp có"));
  };
  hooks.aiReportSchedule = [](Gtk::Widget& from, std::int64_t, const std::string&) {
    ui::showConfirmDialog(from, translateText("Báo cáo AI định kỳ vào Tin nhắn"),
                          translateText("Lịch gửi báo cáo AI sắp có"), [](bool) {}, translateText("Đóng"), false);
  };
  return hooks;
}

}  // namespace

Gtk::Widget* buildProjectView(const std::string& view, std::int64_t projectId) {
  if (view == "board") return Gtk::make_managed<ProjectBoard>(projectId);
  if (view == "timeline") return comingPanel(ui::glyph::projectTimeline, translateText("Tiến trình"));
  if (view == "calendar") return Gtk::make_managed<TaskCalendar>();
  return Gtk::make_managed<TaskList>();
}

ProjectPageHooks& projectPageHooks() {
  static ProjectPageHooks hooks = standInHooks();
  return hooks;
}

}  // namespace qv::planning
