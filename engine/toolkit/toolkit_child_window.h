// The GDK window of a widget that draws and clips its children in a window of its own.
#pragma once

#include <gtk/gtk.h>

namespace qv {

// Makes a child window at the widget's allocation, with the widget's visual and events plus
// extraEvents, and sets and registers it as the widget's window. For a widget's realize handler,
// after it has marked itself realized.
GdkWindow* createOwnChildWindow(GtkWidget* widget, int extraEvents = 0);

}  // namespace qv
