// Context menus that open inside the main window.
#pragma once

#include <gtkmm/menu.h>

namespace qv::ui {

// Pops the menu up at the point (root coordinates) over context's window, growing to the left
// and upwards where it would pass the window's right or bottom edge.
void popupInsideWindow(Gtk::Menu& menu, Gtk::Widget& context, int rootX, int rootY);

}  // namespace qv::ui
