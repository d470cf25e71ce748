/*
 * Drives the child's shift from an animated value that falls from 1 to 0, scaled by the width
 * share.
 */
#include "app/chat/info/info_slide_in.h"

#include <cmath>

namespace qv::chat {

SlideIn::SlideIn(Gtk::Widget* child, double widthShare, int durationMs)
    : widthShare_(widthShare), durationMs_(durationMs), slide_(*this, [this] { setShift(slide_.value() * widthShare_); }) {
  slide_.set(1);
  setShift(widthShare_);
  add(*child);
}

int SlideIn::offset() const {
  return static_cast<int>(std::lround(shift() * get_allocated_width()));
}

void SlideIn::on_map() {
  ui::SideShift::on_map();
  // Mapping happens again after each hide, and the flag keeps the slide from replaying.
  if (started_) return;
  started_ = true;
  slide_.animateTo(0, durationMs_, ui::Curve::easeOutCubic());
}

}  // namespace qv::chat
