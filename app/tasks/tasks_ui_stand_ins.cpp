#include "app/tasks/tasks_ui_stand_ins.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

using ui::translateText;

TaskDetailPanel::TaskDetailPanel(std::string taskId, std::function<void()> onClose)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), taskId_(std::move(taskId)) {
  get_style_context()->add_class("qv-bg-surface");
  set_margin_start(20);
  set_margin_end(20);
  set_margin_top(16);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* title = ui::makeText(translateText("Công việc #{id}", {{"id", taskId_}}), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  auto* close = ui::buildCompactActionButton(translateText("Đóng"), {}, false, ui::glyph::close);
  close->signal_clicked().connect([this, onClose = std::move(onClose)] {
    if (onClose) {
      onClose();
      return;
    }
    if (Scope* scope = scopeAround(*this); scope && !scope->disposed()) scope->set(selectedTaskIdProvider, std::nullopt);
  });
  header->pack_end(*close, false, false);
  pack_start(*header, false, false);
  auto* note = ui::makeText(translateText("Chi tiết công việc sắp ra mắt"), 13, 400, "qv-fg-muted");
  note->set_xalign(0);
  pack_start(*note, false, false);
  setAccessible(*this, translateText("Chi tiết công việc"), AccessibleRole::panel);
}

}  // namespace qv::tasks
