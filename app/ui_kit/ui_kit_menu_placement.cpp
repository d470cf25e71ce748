#include "app/ui_kit/ui_kit_menu_placement.h"

#include <algorithm>

namespace qv::ui {

void popupInsideWindow(Gtk::Menu& menu, Gtk::Widget& context, int rootX, int rootY) {
  Gtk::Widget* top = context.get_toplevel();
  Glib::RefPtr<Gdk::Window> window = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  if (!window) {
    menu.popup_at_pointer(nullptr);
    return;
  }
  int originX = 0, originY = 0;
  window->get_origin(originX, originY);
  const int x = rootX - originX, y = rootY - originY;
  // A menu not yet shown asks for no size of its own; its items do.
  int width = 0, height = 0;
  for (Gtk::Widget* item : menu.get_children()) {
    int minimum = 0, natural = 0;
    item->get_preferred_width(minimum, natural);
    width = std::max(width, natural);
    item->get_preferred_height(minimum, natural);
    height += natural;
  }
  // The menu's own padding and frame around its items.
  width += 24;
  height += 16;
  const bool left = x + width > top->get_allocated_width() && x - width >= 0;
  const bool up = y + height > top->get_allocated_height() && y - height >= 0;
  const Gdk::Gravity corner = left ? (up ? Gdk::GRAVITY_SOUTH_EAST : Gdk::GRAVITY_NORTH_EAST)
                                   : (up ? Gdk::GRAVITY_SOUTH_WEST : Gdk::GRAVITY_NORTH_WEST);
  menu.popup_at_rect(window, Gdk::Rectangle(x, y, 1, 1), Gdk::GRAVITY_NORTH_WEST, corner, nullptr);
}

}  // namespace qv::ui
