#include "app/ui_kit/ui_kit_window_fit.h"

#include <glibmm/main.h>

#include <algorithm>
#include <memory>

#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

void centreOnParent(Gtk::Window& window, int width, int height) {
  Gtk::Window* parent = window.get_transient_for();
  if (parent == nullptr || !parent->get_realized() || !window.get_mapped() ||
      window.property_window_position().get_value() != Gtk::WIN_POS_CENTER_ON_PARENT) {
    return;
  }
  int x = 0, y = 0, parentWidth = 0, parentHeight = 0;
  parent->get_position(x, y);
  parent->get_size(parentWidth, parentHeight);
  // A dialog taller than its parent keeps its title in view.
  window.move(x + (parentWidth - width) / 2, y + std::max(0, (parentHeight - height) / 2));
}

void followContentHeight(Gtk::Window& window, Gtk::Widget& content) {
  auto asked = std::make_shared<int>(-1);
  content.signal_size_allocate().connect([&window, &content, asked](Gtk::Allocation& allocation) {
    int minimum = 0, natural = 0;
    content.get_preferred_height_for_width(allocation.get_width(), minimum, natural);
    if (natural == allocation.get_height() || natural == *asked) return;
    *asked = natural;
    const int around = window.get_height() - allocation.get_height();
    // Not inside the allocation: the window is resized on the next turn, if it is still there.
    Glib::signal_idle().connect_once([&window, natural, around, life = WidgetGuard(window)] {
      if (!life.alive()) return;
      const int width = std::max(1, window.get_width()), height = std::max(1, natural + around);
      window.resize(width, height);
      centreOnParent(window, width, height);
    });
  });
}

}  // namespace qv::ui
