/*
 * Creates an input-output GDK window inside the parent's window, at the widget's allocation, and
 * binds it to the widget.
 */
#include "engine/toolkit/toolkit_child_window.h"

namespace qv {

GdkWindow* createOwnChildWindow(GtkWidget* widget, int extraEvents) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  GdkWindowAttr attributes{};
  attributes.x = allocation.x;
  attributes.y = allocation.y;
  attributes.width = allocation.width;
  attributes.height = allocation.height;
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(widget);
  attributes.event_mask = gtk_widget_get_events(widget) | extraEvents;
  // GDK reads the position and visual only because the mask flags them.
  GdkWindow* window =
      gdk_window_new(gtk_widget_get_parent_window(widget), &attributes, GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  gtk_widget_set_window(widget, window);
  // Registration is what routes the new window's events to this widget.
  gtk_widget_register_window(widget, window);
  return window;
}

}  // namespace qv
