#include "app/ui_kit/ui_kit_drag_strip.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/window.h>

namespace qv::ui {

Gtk::Widget* buildWindowDragStrip(int height) {
  auto* strip = Gtk::make_managed<Gtk::EventBox>();
  // Input only: what lies under it shows through.
  strip->set_visible_window(false);
  strip->set_size_request(-1, height);
  strip->set_valign(Gtk::ALIGN_START);
  strip->set_hexpand(true);
  strip->add_events(Gdk::BUTTON_PRESS_MASK);
  strip->signal_button_press_event().connect([strip](GdkEventButton* event) {
    auto* window = dynamic_cast<Gtk::Window*>(strip->get_toplevel());
    if (!window || event->button != 1) return false;
    if (event->type == GDK_2BUTTON_PRESS) {
      if (window->is_maximized()) {
        window->unmaximize();
      } else {
        window->maximize();
      }
      return true;
    }
    if (event->type == GDK_BUTTON_PRESS) {
      window->begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                              static_cast<int>(event->y_root), event->time);
    }
    return true;
  });
  return strip;
}

}  // namespace qv::ui
