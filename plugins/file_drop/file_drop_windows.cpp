/*
 * Keeps a list of the process's toplevel windows, other than the view's own, and calls the owner's
 * handlers as they come and go. A hook on "realize" and a scan at construction both lead to adopt,
 * which alone decides what enters the list; weak references take destroyed windows out.
 */
#include "file_drop/file_drop_windows.h"

#include <algorithm>

namespace qv::plugins::drop {

DropWindows::DropWindows(GtkWidget* view, Handler attach, Handler detach)
    : view_(view), attach_(std::move(attach)), detach_(std::move(detach)) {
  realizeSignal_ = g_signal_lookup("realize", GTK_TYPE_WIDGET);
  // The hook sees the realize signal of every widget, so on_realize_hook has to pick out the
  // windows.
  hook_ = g_signal_add_emission_hook(realizeSignal_, 0, on_realize_hook, this, nullptr);
  // A window realized before the plug-in came would never pass the hook.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* link = toplevels; link != nullptr; link = link->next) {
    auto* window = GTK_WIDGET(link->data);
    if (gtk_widget_get_realized(window)) adopt(window);
  }
  g_list_free(toplevels);
}

DropWindows::~DropWindows() {
  g_signal_remove_emission_hook(realizeSignal_, hook_);
  for (GtkWidget* window : windows_) {
    // Removed first, since a window that outlives this object would otherwise call back into freed
    // memory.
    g_object_weak_unref(G_OBJECT(window), window_gone_cb, this);
    detach_(window);
  }
}

gboolean DropWindows::on_realize_hook(GSignalInvocationHint*, guint count, const GValue* values, gpointer self) {
  if (count > 0) {
    if (auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0])); GTK_IS_WINDOW(widget)) {
      static_cast<DropWindows*>(self)->adopt(widget);
    }
  }
  return TRUE;  // stay hooked
}

void DropWindows::window_gone_cb(gpointer self, GObject* window) {
  auto& windows = static_cast<DropWindows*>(self)->windows_;
  // The window is already being destroyed, so its pointer is only compared.
  windows.erase(std::remove(windows.begin(), windows.end(), reinterpret_cast<GtkWidget*>(window)), windows.end());
}

void DropWindows::adopt(GtkWidget* widget) {
  if (!GTK_IS_WINDOW(widget) || gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_TOPLEVEL) return;
  // The view is the drop target of its own window, which it fills.
  auto* view = static_cast<GtkWidget*>(view_.get());
  if (view != nullptr && gtk_widget_is_ancestor(view, widget)) return;
  // A window that is hidden and shown again can be realized twice; a second attach would double
  // its handlers.
  if (std::find(windows_.begin(), windows_.end(), widget) != windows_.end()) return;
  windows_.push_back(widget);
  g_object_weak_ref(G_OBJECT(widget), window_gone_cb, this);
  attach_(widget);
}

}  // namespace qv::plugins::drop
