// The spinner of a first load under way, and the thin line of a reload, and the width a
// list lays itself out by before its first allocation.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ui {

// A new managed running spinner of size px, centred in its place.
Gtk::Widget* buildCentredSpinner(int size = 28);
// Under a screen's header: a 2 px pulsing line while a reload runs beside the answer shown,
// else 4 px of space.
Gtk::Widget* buildReloadLine(bool reloading);
// The widget's width once allocated; before that its window's width, else fallback.
int allocatedOrWindowWidth(const Gtk::Widget& widget, int fallback);

}  // namespace qv::ui
