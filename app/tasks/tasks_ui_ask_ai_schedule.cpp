#include "app/tasks/tasks_ui_ask_ai_schedule.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::tasks {

using ui::translateText;

namespace {

constexpr int kDialogWidth = 620;

class ReportScheduleDialog : public ui::SelfClosingWindow {
 public:
  ReportScheduleDialog(Gtk::Window* parent, const std::string& projectName) {
    ui::prepareModalWindow(*this, parent);
    const std::string title = translateText("Báo cáo AI định kỳ");
    setAccessible(*this, title, AccessibleRole::dialog);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    column->set_size_request(kDialogWidth, -1);
    column->set_margin_start(20);
    column->set_margin_end(20);
    column->set_margin_top(18);
    column->set_margin_bottom(16);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    head->pack_start(*ui::makeIcon(ui::glyph::richAi, 20, "qv-fg-accent"), false, false);
    auto* heading = ui::makeText(title, 16, 500, "qv-fg-text", true);
    heading->set_xalign(0);
    head->pack_start(*heading, true, true);
    column->pack_start(*head, false, false);
    auto* subtitle = ui::makeText(
        translateText("Đến giờ, AI đọc dữ liệu thật rồi gửi báo cáo vào Tin nhắn cho bạn (và người nhận thêm)"), 12.5,
        400, "qv-fg-muted");
    subtitle->set_xalign(0);
    subtitle->set_line_wrap(true);
    column->pack_start(*subtitle, false, false);
    auto* project = ui::makeText(translateText("Dự án: {name}", {{"name", projectName}}), 13.5, 500, "qv-fg-text", true);
    project->set_xalign(0);
    column->pack_start(*project, false, false);
    auto* soon = ui::makeText(translateText("Đặt lịch gửi báo cáo sắp có trên máy tính; hiện hãy đặt trên web."), 13,
                              400, "qv-fg-muted");
    soon->set_xalign(0);
    soon->set_line_wrap(true);
    column->pack_start(*soon, false, false);
    auto* close = Gtk::make_managed<Gtk::Button>(translateText("Đóng"));
    close->get_style_context()->add_class("suggested-action");
    close->set_halign(Gtk::ALIGN_END);
    close->set_margin_top(6);
    close->signal_clicked().connect([this] { dismiss(); });
    column->pack_start(*close, false, false);
    add(*column);
    show_all();
  }

 protected:
  void dismiss() override { finishWith([] {}); }
};

}  // namespace

void showAiReportScheduleDialog(Gtk::Widget& from, const Json& /*projectId*/, const std::string& projectName) {
  auto* parent = dynamic_cast<Gtk::Window*>(from.get_toplevel());
  auto* dialog = new ReportScheduleDialog(parent, projectName);
  if (Scope* scope = taskScopeOf(from)) rememberTaskScope(*dialog, *scope);
}

}  // namespace qv::tasks
