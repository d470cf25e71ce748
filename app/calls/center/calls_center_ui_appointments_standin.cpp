/*
 * Gives the appointments list an empty label as its body and makes a request for the dialer
 * settings do nothing.
 */
#include <gtkmm/label.h>

#include "app/calls/center/calls_center_ui_appointments.h"
#include "app/calls/center/calls_center_ui_dialer_settings.h"

namespace qv::calls {

AppointmentCallList::AppointmentCallList(bool compact) : compact_(compact) {}

Gtk::Widget* AppointmentCallList::build() { return Gtk::make_managed<Gtk::Label>(""); }

void showDialerSettingsDialog(Gtk::Widget&) {}

}  // namespace qv::calls
