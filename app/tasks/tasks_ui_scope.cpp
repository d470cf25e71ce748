/*
 * Forwards the task dialogs' scope lookup and registration to the toolkit's shared window-scope
 * functions.
 */
#include "app/tasks/tasks_ui_scope.h"

#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::tasks {

Scope* taskScopeOf(Gtk::Widget& widget) { return scopeAroundOrOpener(widget); }

void rememberTaskScope(Gtk::Window& window, Scope& scope) { rememberWindowScope(window, scope); }

}  // namespace qv::tasks
