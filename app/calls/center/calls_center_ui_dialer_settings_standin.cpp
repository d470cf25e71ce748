/*
 * Defines the dialog's opening call with an empty body.
 */
#include "app/calls/center/calls_center_ui_dialer_settings.h"

namespace qv::calls {

void showDialerSettingsDialog(Gtk::Widget&) {}

}  // namespace qv::calls
