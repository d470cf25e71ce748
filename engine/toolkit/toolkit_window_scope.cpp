/*
 * Finds a live scope by looking around the widget, then at the one stored on its window, then
 * repeating this from the window it is transient for. Disposed scopes are passed over.
 */
#include "engine/toolkit/toolkit_window_scope.h"

#include "engine/toolkit/toolkit_view.h"

namespace qv {

namespace {

constexpr const char* kScopeKey = "qv-window-scope";
// Dialogs over dialogs: far more than any screen opens.
constexpr int kMaxWindows = 8;

}  // namespace

Scope* scopeAroundOrOpener(Gtk::Widget& widget) {
  Gtk::Widget* at = &widget;
  for (int depth = 0; at && depth < kMaxWindows; ++depth) {
    if (Scope* scope = scopeAround(*at); scope && !scope->disposed()) return scope;
    auto* window = dynamic_cast<Gtk::Window*>(at->get_toplevel());
    if (!window) return nullptr;
    auto* kept = static_cast<Scope*>(g_object_get_data(G_OBJECT(window->gobj()), kScopeKey));
    if (kept && !kept->disposed()) return kept;
    at = window->get_transient_for();
  }
  return nullptr;
}

void rememberWindowScope(Gtk::Window& window, Scope& scope) {
  // The window keeps a plain pointer and takes no ownership; a second call replaces the first.
  g_object_set_data(G_OBJECT(window.gobj()), kScopeKey, &scope);
}

}  // namespace qv
