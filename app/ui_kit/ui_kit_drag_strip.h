// The strip along the top of a borderless screen that moves the window: dragging it starts a
// window move, a double click maximises the window or, when it is maximised, restores it.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ui {

// A new managed strip of that height, as wide as its place, aligned to the top.
Gtk::Widget* buildWindowDragStrip(int height);

}  // namespace qv::ui
