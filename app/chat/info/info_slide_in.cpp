#include "app/chat/info/info_slide_in.h"

#include <cmath>

namespace qv::chat {

SlideIn::SlideIn(Gtk::Widget* child, double widthShare, int durationMs)
    : widthShare_(widthShare), durationMs_(durationMs), slide_(*this, [this] { queue_allocate(); }) {
  set_has_window(false);
  slide_.set(1);
  add(*child);
}

int SlideIn::offset() const {
  return static_cast<int>(std::lround(slide_.value() * widthShare_ * get_allocated_width()));
}

void SlideIn::on_map() {
  Gtk::Bin::on_map();
  if (started_) return;
  started_ = true;
  slide_.animateTo(0, durationMs_, ui::Curve::easeOutCubic());
}

void SlideIn::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  Gtk::Allocation shifted = allocation;
  shifted.set_x(allocation.get_x() + static_cast<int>(std::lround(slide_.value() * widthShare_ * allocation.get_width())));
  child->size_allocate(shifted);
}

}  // namespace qv::chat
