#include "app/signin/signin_height_fit.h"

#include <algorithm>
#include <cmath>

namespace qv::signin {
namespace {

int between(int normal, int least, double tightness) {
  return static_cast<int>(std::lround(normal + (least - normal) * tightness));
}

}  // namespace

LoginSpacing loginSpacing(double tightness) {
  const double t = std::clamp(tightness, 0.0, 1.0);
  LoginSpacing s;
  s.belowDragStrip = between(12, 4, t);
  s.sloganBelow = between(20, 8, t);
  s.columnBottom = between(16, 8, t);
  s.cardPadding = between(24, 16, t);
  s.sectionGap = between(16, 8, t);
  s.bodyGap = between(14, 10, t);
  // The code itself stays at least 160 px, which phones still read from arm's length, and keeps a
  // white margin of two modules or more.
  s.qrInset = between(16, 14, t);
  s.qrBox = between(188, 160, t) + 2 * s.qrInset;
  s.qrGap = between(10, 6, t);
  return s;
}

HeightFit::HeightFit(Gtk::ScrolledWindow& scroll, Gtk::Widget& content, Apply apply)
    : scroll_(scroll), content_(content), apply_(std::move(apply)) {
  scroll_.signal_size_allocate().connect([this](Gtk::Allocation&) { noteAllocation(); });
  content_.signal_size_allocate().connect([this](Gtk::Allocation&) { noteAllocation(); });
}

int HeightFit::contentHeight() const {
  // At the width the content is given: its natural one, within the room.
  int minimumWidth = 0;
  int naturalWidth = 0;
  content_.get_preferred_width(minimumWidth, naturalWidth);
  const int width = std::max({1, minimumWidth, std::min(naturalWidth, scroll_.get_allocated_width())});
  int minimum = 0;
  int natural = 0;
  content_.get_preferred_height_for_width(width, minimum, natural);
  return natural;
}

void HeightFit::noteAllocation() {
  // Only noted here: the steps are tried on idle, never inside size-allocate.
  if (scroll_.get_allocated_height() == fittedRoom_ && contentHeight() == fittedHeight_) return;
  if (!refit_.pending()) refit_.schedule([this] { fit(); });
}

void HeightFit::applyStep(int step) {
  step_ = step;
  apply_(tightness());
}

void HeightFit::fit() {
  const int room = scroll_.get_allocated_height();
  if (room <= 1) return;
  // The content's height falls as the step rises: the loosest step that fits, by halving.
  int low = 0;
  int high = kSteps;
  applyStep(0);
  if (contentHeight() > room) {
    while (high - low > 1) {
      const int middle = (low + high) / 2;
      applyStep(middle);
      if (contentHeight() <= room) high = middle;
      else low = middle;
    }
    if (step_ != high) applyStep(high);
  }
  fittedRoom_ = room;
  fittedHeight_ = contentHeight();
}

}  // namespace qv::signin
