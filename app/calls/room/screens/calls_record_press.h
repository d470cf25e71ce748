// The record button of a call: asks before a recording starts, then starts or stops it and says
// how it went in a 4-second message bar (when the button is still shown).
#pragma once

#include <memory>

namespace Gtk {
class Widget;
}

namespace qv::calls {

class CallRoomController;

void onRecordPressed(Gtk::Widget& button, const std::shared_ptr<CallRoomController>& controller);

}  // namespace qv::calls
