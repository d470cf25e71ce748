#include "engine/toolkit/toolkit_frame_sync.h"

#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstring>

namespace qv {
namespace {

#ifdef GDK_WINDOWING_X11

bool hasWindowManager(GdkScreen* screen) {
  const char* name = gdk_x11_screen_get_window_manager_name(screen);
  return name != nullptr && std::strcmp(name, "unknown") != 0;
}

// The widget's GDK window when it is shown on X, else null.
GdkWindow* x11WindowOf(GtkWidget* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  return gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow) ? gdkWindow : nullptr;
}

void applyTo(GdkWindow* gdkWindow) {
  gdk_x11_window_set_frame_sync_enabled(gdkWindow, hasWindowManager(gdk_window_get_screen(gdkWindow)));
}

// A window manager that starts or quits changes the answer for the windows already shown.
void followWindowManager(GdkScreen* screen) {
  static GdkScreen* followed = nullptr;
  if (followed == screen) return;
  followed = screen;
  g_signal_connect(screen, "window-manager-changed", G_CALLBACK(+[](GdkScreen*, gpointer) {
                     GList* windows = gtk_window_list_toplevels();
                     for (GList* it = windows; it != nullptr; it = it->next) {
                       if (GdkWindow* gdkWindow = x11WindowOf(GTK_WIDGET(it->data))) applyTo(gdkWindow);
                     }
                     g_list_free(windows);
                   }),
                   nullptr);
}

// Run as each window maps, after GTK's own map: its GDK window exists, and no frame of it was
// drawn yet.
void onWindowMap(GtkWidget* window) {
  g_signal_chain_from_overridden_handler(window);
  GdkWindow* gdkWindow = x11WindowOf(window);
  if (gdkWindow == nullptr) return;
  applyTo(gdkWindow);
  followWindowManager(gdk_window_get_screen(gdkWindow));
}

#endif

}  // namespace

void installFrameSyncPolicy() {
#ifdef GDK_WINDOWING_X11
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_signal_override_class_handler("map", GTK_TYPE_WINDOW, G_CALLBACK(onWindowMap));
#endif
}

}  // namespace qv
