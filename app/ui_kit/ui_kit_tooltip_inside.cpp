#include "app/ui_kit/ui_kit_tooltip_inside.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace qv::ui {

namespace {

constexpr const char* kKeptKey = "qv-tooltip-kept-inside";

// The tooltip moved inside the window it is transient for. Its size is the one GTK gave it last,
// which the X server may not have applied yet.
void keepInside(GtkWidget* tooltip) {
  GtkWindow* home = gtk_window_get_transient_for(GTK_WINDOW(tooltip));
  GdkWindow* own = gtk_widget_get_window(tooltip);
  GdkWindow* homeWindow = home ? gtk_widget_get_window(GTK_WIDGET(home)) : nullptr;
  if (!own || !homeWindow || !gtk_widget_get_visible(tooltip)) return;
  GdkRectangle bounds{0, 0, gdk_window_get_width(homeWindow), gdk_window_get_height(homeWindow)};
  gdk_window_get_origin(homeWindow, &bounds.x, &bounds.y);
  GdkRectangle placed{0, 0, std::max(gtk_widget_get_allocated_width(tooltip), gdk_window_get_width(own)),
                      std::max(gtk_widget_get_allocated_height(tooltip), gdk_window_get_height(own))};
  gdk_window_get_origin(own, &placed.x, &placed.y);
  int pointerY = placed.y;
  if (GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(own))) {
    int pointerX = 0;
    if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) gdk_device_get_position(pointer, nullptr, &pointerX, &pointerY);
  }
  const GdkPoint inside = placedInside(placed, bounds, pointerY - kTooltipAbovePointer);
  if (inside.x != placed.x || inside.y != placed.y) gdk_window_move(own, inside.x, inside.y);
}

void onMovedToRect(GdkWindow*, gpointer, gpointer, gboolean, gboolean, gpointer tooltip) {
  keepInside(GTK_WIDGET(tooltip));
}

void watchPlacement(GtkWidget* tooltip) {
  if (g_object_get_data(G_OBJECT(tooltip), kKeptKey)) return;
  GdkWindow* own = gtk_widget_get_window(tooltip);
  if (!own) return;
  g_object_set_data(G_OBJECT(tooltip), kKeptKey, own);
  // GTK places its tooltip through the window's move to an anchor, then shows it, and a new text
  // resizes it from its left edge: each of them may leave it reaching past the window.
  g_signal_connect_object(own, "moved-to-rect", G_CALLBACK(onMovedToRect), tooltip, GConnectFlags(0));
  g_signal_connect(tooltip, "map", G_CALLBACK(+[](GtkWidget* w, gpointer) { keepInside(w); }), nullptr);
  g_signal_connect_after(tooltip, "size-allocate",
                         G_CALLBACK(+[](GtkWidget* w, GdkRectangle*, gpointer) { keepInside(w); }), nullptr);
  g_signal_connect_after(tooltip, "configure-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                           keepInside(w);
                           return FALSE;
                         }),
                         nullptr);
}

gboolean onRealize(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count == 0) return TRUE;
  GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (!GTK_IS_WINDOW(object) || gtk_window_get_type_hint(GTK_WINDOW(object)) != GDK_WINDOW_TYPE_HINT_TOOLTIP) {
    return TRUE;
  }
  watchPlacement(GTK_WIDGET(object));
  return TRUE;  // stays for every later window
}

}  // namespace

void keepTooltipsInsideTheirWindows() {
  static const bool installed = [] {
    // A hook runs after the class's own handler: the realized window has its GdkWindow.
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, onRealize, nullptr, nullptr);
    return true;
  }();
  (void)installed;
}

GdkPoint placedInside(const GdkRectangle& wanted, const GdkRectangle& bounds, int aboveY) {
  const int right = bounds.x + bounds.width, bottom = bounds.y + bounds.height;
  const int x = std::clamp(wanted.x, bounds.x, std::max(bounds.x, right - wanted.width));
  int y = wanted.y;
  if (y + wanted.height > bottom && aboveY - wanted.height >= bounds.y) y = std::min(y, aboveY - wanted.height);
  y = std::clamp(y, bounds.y, std::max(bounds.y, bottom - wanted.height));
  return {x, y};
}

}  // namespace qv::ui
