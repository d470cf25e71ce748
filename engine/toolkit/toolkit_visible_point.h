// Whether a point of the screen lies on what the user sees of a widget: the hit test of drops
// made with our own pointer handling, and of files dropped through the drop plug-in, whose
// windows take the drag as a whole, so no GTK drag protocol finds the widget under the pointer.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv {

// Whether the point in root coordinates falls on widget as it is shown now: inside its
// allocation as clipped by every ancestor (scrolled windows, viewports, lists that clip their
// rows), with no popover or other child window of its window over it, and under no other window
// of the application that lies above widget's own (a dialog opened over it, a menu).
bool rootPointShownOn(Gtk::Widget& widget, double rootX, double rootY);

}  // namespace qv
