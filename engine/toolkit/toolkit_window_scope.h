// The scope a widget works in also when it sits in a dialog, which is in no view: that of the
// views around it, else the one its window was opened with, else that of the window it was opened over.
#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "engine/toolkit/toolkit_scope.h"

namespace qv {

// None when neither the widget nor the windows it was opened over know a live scope.
Scope* scopeAroundOrOpener(Gtk::Widget& widget);
// Makes scope the one of the widgets in window.
void rememberWindowScope(Gtk::Window& window, Scope& scope);

}  // namespace qv
