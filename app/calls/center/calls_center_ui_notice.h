// The call centre's message bar: 440 px, 4 s, alert red for errors; nothing without a host.
#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace qv::calls {

void showCallCenterNotice(Gtk::Widget& context, const std::string& text, bool error = false);

}  // namespace qv::calls
