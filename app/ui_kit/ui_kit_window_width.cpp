/*
 * Keeps a yes or no value telling whether the owner's toplevel window has reached a set width.
 * Each change in the owner's hierarchy looks the window up again, and each allocation of that
 * window updates the value.
 */
#include "app/ui_kit/ui_kit_window_width.h"

#include <gtkmm/window.h>

namespace qv::ui {

WindowWidthWatch::WindowWidthWatch(Gtk::Widget& owner, int width) : owner_(owner), width_(width) {
  hierarchy_ = owner_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { follow(); });
  follow();
}

WindowWidthWatch::~WindowWidthWatch() {
  hierarchy_.disconnect();
  allocated_.disconnect();
}

void WindowWidthWatch::follow() {
  allocated_.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(owner_.get_toplevel());
  if (!window) return;
  allocated_ = window->signal_size_allocate().connect([this](Gtk::Allocation& at) { read(at.get_width()); });
  // A window not laid out yet has the width it is about to get.
  int width = window->get_allocated_width();
  if (!window->get_realized() || width <= 1) {
    int height = 0;
    window->get_size(width, height);
  }
  read(width);
}

void WindowWidthWatch::read(int windowWidth) {
  // A width of 1 or less counts as not laid out, and the last answer stands.
  if (windowWidth > 1) atLeast_.set(windowWidth >= width_);
}

}  // namespace qv::ui
