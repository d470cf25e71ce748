// How a modal dialog stands among the windows under it: over a dialog it nearly covers it takes
// that dialog's whole frame, the screens under it hear that it opened, and a window's focus ring
// can be set aside while a dialog is over it.
#pragma once

#include <gtkmm/window.h>
#include <sigc++/connection.h>
#include <sigc++/functors/slot.h>

namespace qv::ui {

// Whether a dialog of width × height centred over a parent dialog of parentWidth × parentHeight
// would leave slivers of the parent's title or footer showing around it: it reaches into one of
// those bands, or it is tall and nearly as wide as the parent.
bool leavesParentSlivers(int width, int height, int parentWidth, int parentHeight);

// When parent is itself a modal dialog and dialog would leave slivers of it (leavesParentSlivers),
// dialog takes at least parent's size and goes over its frame once shown.
void coverParentDialog(Gtk::Window& dialog, Gtk::Window& parent);

// Whether a modal dialog standing on window (through standOnParent) is on screen now.
bool dialogIsOver(Gtk::Window& window);
// Runs changed each time a modal dialog standing on window comes on screen or goes, until the
// connection is dropped.
sigc::connection onDialogsOverChanged(Gtk::Window& window, const sigc::slot<void()>& changed);
// What standOnParent calls when its dialog maps (shown) or unmaps over window.
void reportDialogOver(Gtk::Window& window, bool shown);

// While dialog is on screen window keeps no focused widget (no focus ring under a scrim); once it
// goes, the widget that had the focus gets it back, unless another has taken it meanwhile.
void setFocusAsideWhileOpen(Gtk::Window& dialog, Gtk::Window& window);

}  // namespace qv::ui
