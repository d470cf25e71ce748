// A vertical scroller as tall as its child is at the width it is given (never taller than the room
// there is, nor than its most content height when one is set): GTK's own asks its child for the
// height of its narrowest form, so wrapping content (a flow of choices, wrapped text) reports the
// height of one column and leaves a band below.
#pragma once

#include <gtkmm/scrolledwindow.h>

namespace qv::ui {

class FittingScroller : public Gtk::ScrolledWindow {
 public:
  FittingScroller();

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
};

}  // namespace qv::ui
