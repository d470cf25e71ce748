/*
 * Forwards a notice to the UI kit's floating notice, with its width fixed at 440.
 */
#include "app/calls/center/calls_center_ui_notice.h"

#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::calls {

void showCallCenterNotice(Gtk::Widget& context, const std::string& text, bool error) {
  ui::showFloatingNotice(context, text, error, 440);
}

}  // namespace qv::calls
