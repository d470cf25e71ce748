/*
 * Lays its one child out at full size but displaced sideways by a share of the width, so a changed
 * share needs only a new allocation and a redraw.
 */
#include "app/chat/media/media_viewer_track.h"

#include <cmath>

namespace qv::chat {

PageTrack::PageTrack() {
  set_has_window(false);
  set_hexpand(true);
  set_vexpand(true);
}

void PageTrack::setShift(double share) {
  if (share == shift_) return;
  shift_ = share;
  queue_allocate();
  queue_draw();
}

void PageTrack::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  Gtk::Allocation shifted = allocation;
  // A share of -0.25 on 1280 px moves the child 320 px left.
  shifted.set_x(allocation.get_x() + static_cast<int>(std::lround(shift_ * allocation.get_width())));
  child->size_allocate(shifted);
}

}  // namespace qv::chat
