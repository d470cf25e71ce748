#include "engine/toolkit/toolkit_visible_point.h"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace qv {

namespace {

// A transient-for chain longer than this is a loop.
constexpr int kMaxChain = 32;

bool inside(double x, double y, double left, double top, double width, double height) {
  return x >= left && y >= top && x < left + width && y < top + height;
}

// The point, in the toplevel's coordinates, lies in widget's allocation and in that of every
// ancestor: what a scrolled window or a clipping list holds beyond its own edges is not seen.
bool insideClippedAllocation(Gtk::Widget& widget, Gtk::Widget& top, double x, double y) {
  for (Gtk::Widget* w = &widget; w != nullptr && w != &top; w = w->get_parent()) {
    int left = 0, upper = 0;
    if (!w->translate_coordinates(top, 0, 0, left, upper)) return false;
    if (!inside(x, y, left, upper, w->get_allocated_width(), w->get_allocated_height())) return false;
  }
  return true;
}

// The innermost shown GDK window under the point, given in window's coordinates. Children are
// kept topmost first, so a popover or an overlay is found before what it covers.
GdkWindow* innermostWindowAt(GdkWindow* window, double x, double y) {
  for (;;) {
    GdkWindow* hit = nullptr;
    for (GList* link = gdk_window_peek_children(window); link != nullptr; link = link->next) {
      auto* child = static_cast<GdkWindow*>(link->data);
      if (!gdk_window_is_visible(child)) continue;
      int left = 0, upper = 0;
      gdk_window_get_position(child, &left, &upper);
      if (inside(x, y, left, upper, gdk_window_get_width(child), gdk_window_get_height(child))) {
        hit = child;
        x -= left;
        y -= upper;
        break;
      }
    }
    if (hit == nullptr) return window;
    window = hit;
  }
}

// The window that takes the point belongs to widget, to something inside it, or to an ancestor
// widget draws into.
bool windowAtPointIsWidgets(GtkWidget* widget, GdkWindow* window) {
  gpointer data = nullptr;
  gdk_window_get_user_data(window, &data);
  if (data == nullptr || !GTK_IS_WIDGET(data)) return false;
  auto* owner = GTK_WIDGET(data);
  return owner == widget || gtk_widget_is_ancestor(owner, widget) || gtk_widget_is_ancestor(widget, owner);
}

bool chainReaches(const Gtk::Window& from, const Gtk::Widget& to) {
  const Gtk::Window* parent = from.get_transient_for();
  for (int i = 0; parent != nullptr && i < kMaxChain; ++i, parent = parent->get_transient_for()) {
    if (parent == &to) return true;
  }
  return false;
}

// Without asking a window manager for the stacking order: menus and other pop-ups lie above
// every window, a dialog above the window it was opened over, a modal window above the others.
bool liesAbove(const Gtk::Window& other, const Gtk::Widget& top) {
  const Gdk::WindowTypeHint hint = other.get_type_hint();
  // What follows the pointer in a drag, and tooltips, take no drop.
  if (hint == Gdk::WINDOW_TYPE_HINT_DND || hint == Gdk::WINDOW_TYPE_HINT_TOOLTIP) return false;
  if (const auto* topWindow = dynamic_cast<const Gtk::Window*>(&top); topWindow && chainReaches(*topWindow, other)) {
    return false;
  }
  return other.get_window_type() == Gtk::WINDOW_POPUP || other.get_modal() || chainReaches(other, top);
}

bool underAnotherWindow(Gtk::Widget& top, double rootX, double rootY) {
  for (Gtk::Window* other : Gtk::Window::list_toplevels()) {
    if (other == &top || !other->get_mapped() || !other->get_window() || !liesAbove(*other, top)) continue;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(other->get_window()->gobj(), &frame);
    if (inside(rootX, rootY, frame.x, frame.y, frame.width, frame.height)) return true;
  }
  return false;
}

}  // namespace

bool rootPointShownOn(Gtk::Widget& widget, double rootX, double rootY) {
  if (!widget.get_mapped() || !widget.get_is_drawable()) return false;
  Gtk::Widget* top = widget.get_toplevel();
  if (top == nullptr || !top->get_is_toplevel() || !top->get_window()) return false;
  GdkWindow* topWindow = top->get_window()->gobj();
  int originX = 0, originY = 0;
  gdk_window_get_origin(topWindow, &originX, &originY);
  const double x = rootX - originX, y = rootY - originY;
  if (!inside(x, y, 0, 0, gdk_window_get_width(topWindow), gdk_window_get_height(topWindow))) return false;
  if (!insideClippedAllocation(widget, *top, x, y)) return false;
  if (!windowAtPointIsWidgets(widget.gobj(), innermostWindowAt(topWindow, x, y))) return false;
  return !underAnotherWindow(*top, rootX, rootY);
}

}  // namespace qv
