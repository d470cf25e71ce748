/*
 * Builds a small panel that shows a task's id under a heading, with a button that calls the given
 * close handler.
 */
#include "app/settings/settings_ui_task_detail_stand_in.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::settings {

// The id is moved into taskId_ first, so the body must read taskId_; the parameter no longer holds
// the text.
TaskDetailPanel::TaskDetailPanel(std::string taskId, std::function<void()> onClose)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), taskId_(std::move(taskId)) {
  set_hexpand(true);
  set_vexpand(true);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* heading = ui::makeText(ui::translateText("Công việc"), 16, 600, "qv-fg-text");
  heading->set_xalign(0);
  setAccessibleRole(*heading, AccessibleRole::heading);
  top->pack_start(*heading, true, true);
  top->pack_start(*ui::buildCompactActionButton(ui::translateText("Đóng"), std::move(onClose), false), false, false);
  pack_start(*top, false, false);
  // The id as it is: it names the record, it is no text of the interface.
  auto* id = ui::makeText("#" + taskId_, 13, 500, "qv-fg-muted");
  id->set_xalign(0);
  // Selectable, so that the id can be copied.
  id->set_selectable(true);
  pack_start(*id, false, false);
  auto* note = ui::makeText(ui::translateText("Sắp ra mắt"), 13, 400, "qv-fg-muted");
  note->set_xalign(0);
  pack_start(*note, false, false);
  // The accessible name carries the id as well, which tells panels of different tasks apart.
  setAccessible(*this, ui::translateText("Công việc") + " " + taskId_, AccessibleRole::panel);
}

}  // namespace qv::settings
