#include "app/ui_kit/ui_kit_dialog_veil.h"

#include <gdkmm/general.h>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

void paintBarrier(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& backdrop, double opacity) {
  cr->save();
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  if (backdrop) {
    Gdk::Cairo::set_source_pixbuf(cr, backdrop, 0, 0);
  } else {
    setSource(cr, status::clear);
  }
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  setSource(cr, status::black.withOpacity(opacity));
  cr->paint();
  cr->restore();
}

Glib::RefPtr<Gdk::Pixbuf> barrierBackdrop(Gtk::Window& window) {
  auto gdkWindow = window.get_window();
  if (!gdkWindow || window.get_screen()->is_composited()) return {};
  return Gdk::Pixbuf::create(gdkWindow, 0, 0, gdkWindow->get_width(), gdkWindow->get_height());
}

DialogVeil::DialogVeil(Gtk::Window& parent, double opacity) : opacity_(opacity) {
  set_name("dialog-veil");
  set_decorated(false);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  set_app_paintable(true);
  set_skip_taskbar_hint(true);
  set_accept_focus(false);
  set_transient_for(parent);
  auto screen = get_screen();
  if (screen->is_composited()) {
    if (auto visual = screen->get_rgba_visual()) gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
  }
  backdrop_ = barrierBackdrop(parent);
  if (auto gdkWindow = parent.get_window()) {
    int x = 0, y = 0;
    gdkWindow->get_origin(x, y);
    move(x, y);
  }
  const int width = std::max(1, parent.get_allocated_width()), height = std::max(1, parent.get_allocated_height());
  set_default_size(width, height);
  set_size_request(width, height);
  // Presses on the barrier reach nothing behind it.
  add_events(Gdk::BUTTON_PRESS_MASK);
  signal_button_press_event().connect([](GdkEventButton*) { return true; });
  show();
}

bool DialogVeil::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  paintBarrier(cr, backdrop_, opacity_);
  return Gtk::Window::on_draw(cr);
}

}  // namespace qv::ui
