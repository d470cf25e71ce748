// Placing a call from a row or panel of the call-centre section: through the controller, with
// no customer id, a refusal shown for 4 s in a plain message bar while the view is shown.
#pragma once

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv::calls {

void callFromContext(Gtk::Widget& context, const std::string& phone, std::optional<std::string> name);

}  // namespace qv::calls
