// Stand-in for the appointments list until its own branch is merged.
#include "app/calls/center/calls_center_ui_history_panel.h"

#include <gtkmm/box.h>

namespace qv::calls {

Gtk::Widget* CallHistoryPanel::buildAppointments() { return Gtk::make_managed<Gtk::Box>(); }
Json CallHistoryPanel::appointmentStats() { return Json::object(); }
void CallHistoryPanel::reloadAppointments() {}
void CallHistoryPanel::openSettings() {}

}  // namespace qv::calls
