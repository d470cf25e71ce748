// Dialog windows that follow their content's height after they were mapped.
#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace qv::ui {

// GTK centres a dialog on its parent only when it maps it: one that grows afterwards would hang
// below its parent, past the window's edge. Moves window (width x height) to its parent's centre.
void centreOnParent(Gtk::Window& window, int width, int height);

// Each time content is allocated, window takes content's natural height at its width (plus
// what the window holds around it), on a later turn, and stays centred on its parent.
void followContentHeight(Gtk::Window& window, Gtk::Widget& content);

}  // namespace qv::ui
