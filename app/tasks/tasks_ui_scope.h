// The account scope a task dialog works in: that of the views around its widget, else the one its
// window was opened with, else that of the window it was opened over.
#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::tasks {

// None when neither the widget nor the windows it was opened over know a live scope.
Scope* taskScopeOf(Gtk::Widget& widget);
// Makes scope the one of the widgets in window (a dialog, which sits in no view).
void rememberTaskScope(Gtk::Window& window, Scope& scope);

}  // namespace qv::tasks
