// Where a picture named by a path of the account's server is fetched, worked out from the
// account of the screen a widget stands in.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv::ui {

// Calls done with path joined to the base of the account around widget (its view's scope or the
// one its dialog window was opened with), or with none outside an account's screens and for a
// path that leads nowhere. Call it once widget is mapped; done never runs after widget is gone.
void resolveServerPicture(Gtk::Widget& widget, const std::string& path,
                          std::function<void(std::optional<std::string>)> done);

}  // namespace qv::ui
