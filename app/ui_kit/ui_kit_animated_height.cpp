/*
 * Runs a loop between layout and animation. Each allocation measures the child at the given width
 * and, when that height changed, starts a run; each step queues a resize, GTK asks for the height
 * on show, and a new allocation follows. target_ remembers the last measured height and decides
 * whether the child's own height or the animated one is reported.
 */
#include "app/ui_kit/ui_kit_animated_height.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

AnimatedHeight::AnimatedHeight(std::int64_t durationMs, Curve curve, bool runsFromNothing)
    : durationMs_(durationMs), curve_(curve), runsFromNothing_(runsFromNothing), height_(*this, [this] {
        // A jump taken inside a layout needs no second one.
        if (!allocating_) queue_resize();
      }) {}

int AnimatedHeight::shownHeight() const { return static_cast<int>(std::lround(height_.value())); }

int AnimatedHeight::childHeightFor(int width) const {
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return 0;
  int minimum = 0, natural = 0;
  child->get_preferred_height_for_width(width, minimum, natural);
  return std::max(minimum, natural);
}

Gtk::SizeRequestMode AnimatedHeight::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void AnimatedHeight::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) child->get_preferred_width(minimum, natural);
}

void AnimatedHeight::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void AnimatedHeight::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minWidth = 0, natWidth = 0;
  get_preferred_width_vfunc(minWidth, natWidth);
  get_preferred_height_for_width_vfunc(natWidth, minimum, natural);
}

void AnimatedHeight::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  // Before the child has a height its own; after it, the height on show.
  minimum = natural = settled() ? childHeightFor(width) : shownHeight();
}

void AnimatedHeight::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const int wanted = childHeightFor(allocation.get_width());
  // set() calls the step callback at once; the flag stops that call from queuing another resize
  // during this layout.
  allocating_ = true;
  // Until the child has a height (a view builds after it is shown) there is nothing to run from.
  if (settled()) {
    height_.set(wanted);
  } else if (wanted != target_) {
    height_.animateTo(wanted, durationMs_, curve_);
  }
  allocating_ = false;
  target_ = wanted;
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    // While growing from 100 to 160 the child gets 160 at once; while shrinking back it still
    // fills the taller frame.
    Gtk::Allocation inner(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                          std::max(wanted, allocation.get_height()));
    child->size_allocate(inner);
  }
  set_clip(allocation);
}

bool AnimatedHeight::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The child may be taller than the frame during a run, so drawing is cut at the frame's edge.
  cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
  cr->clip();
  return Gtk::Bin::on_draw(cr);
}

}  // namespace qv::ui
