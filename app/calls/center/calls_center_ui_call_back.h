// Placing a call from a row or panel of the call-centre section: through the controller, with
// no customer id, a refusal shown for 4 s in a plain message bar while the view is shown.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv::calls {

// A flag that turns false when the widget is destroyed, for answers that may come after it.
std::shared_ptr<const bool> widgetAliveFlag(Gtk::Widget& widget);

void callFromContext(Gtk::Widget& context, const std::string& phone, std::optional<std::string> name);

}  // namespace qv::calls
