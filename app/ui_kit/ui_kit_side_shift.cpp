/*
 * Displaces only the child's allocation during layout; the holder keeps the one its parent gave
 * it.
 */
#include "app/ui_kit/ui_kit_side_shift.h"

#include <cmath>

namespace qv::ui {

SideShift::SideShift() { set_has_window(false); }

void SideShift::setShift(double share) {
  if (share == shift_) return;
  shift_ = share;
  queue_allocate();
  queue_draw();
}

void SideShift::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  Gtk::Allocation shifted = allocation;
  // A shift of -0.5 in a holder 301 px wide gives -150.5, which rounds to -151.
  shifted.set_x(allocation.get_x() + static_cast<int>(std::lround(shift_ * allocation.get_width())));
  child->size_allocate(shifted);
}

}  // namespace qv::ui
