// The spinner of a first load under way.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ui {

// A new managed running spinner of size px, centred in its place.
Gtk::Widget* buildCentredSpinner(int size = 28);

}  // namespace qv::ui
