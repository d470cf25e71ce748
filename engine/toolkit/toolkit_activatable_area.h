// A custom-drawn control whose accessible offers one action, "click", that runs what
// makeActivatable gave it: assistive technology can press it as it presses a button.
#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/drawingarea.h>

namespace qv {

class ActivatableArea : public Glib::ExtraClassInit, public Gtk::DrawingArea {
 public:
  ActivatableArea();
};

}  // namespace qv
