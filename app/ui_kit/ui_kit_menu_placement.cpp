#include "app/ui_kit/ui_kit_menu_placement.h"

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
  int minimum = 0, width = 0, height = 0;
  menu.get_preferred_width(minimum, width);
  menu.get_preferred_height(minimum, height);
  const bool left = x + width > top->get_allocated_width() && x - width >= 0;
  const bool up = y + height > top->get_allocated_height() && y - height >= 0;
  const Gdk::Gravity corner = left ? (up ? Gdk::GRAVITY_SOUTH_EAST : Gdk::GRAVITY_NORTH_EAST)
                                   : (up ? Gdk::GRAVITY_SOUTH_WEST : Gdk::GRAVITY_NORTH_WEST);
  menu.popup_at_rect(window, Gdk::Rectangle(x, y, 1, 1), Gdk::GRAVITY_NORTH_WEST, corner, nullptr);
}

}  // namespace qv::ui
