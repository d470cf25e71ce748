/*
 * Builds the two loading indicators as managed widgets, which belong to the container they are
 * added to, and picks a width to lay out by.
 */
#include "app/ui_kit/ui_kit_spinner.h"

#include <gtkmm/box.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

namespace qv::ui {

Gtk::Widget* buildCentredSpinner(int size) {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(size, size);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  spinner->start();
  return spinner;
}

Gtk::Widget* buildReloadLine(bool reloading) {
  if (!reloading) {
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_size_request(-1, 4);
    return space;
  }
  auto* progress = Gtk::make_managed<Gtk::ProgressBar>();
  progress->pulse();
  progress->set_size_request(-1, 2);
  progress->set_margin_top(3);
  progress->set_margin_bottom(3);
  return progress;
}

int allocatedOrWindowWidth(const Gtk::Widget& widget, int fallback) {
  // GTK reports a width of 1 for a widget it has not allocated yet, so 1 counts as no width, here
  // and for the window below. A widget outside a window has a toplevel that is no Gtk::Window and
  // takes the fallback.
  if (widget.get_allocated_width() > 1) return widget.get_allocated_width();
  // Before the first allocation the window's width: the first build then rarely needs a second.
  if (const auto* window = dynamic_cast<const Gtk::Window*>(widget.get_toplevel()); window && window->get_width() > 1) {
    return window->get_width();
  }
  return fallback;
}

}  // namespace qv::ui
