/*
 * Shows one of several subtrees, picked by the allocated width. Allocation only detects that
 * another case is due and schedules the swap, which later runs the builder, replaces the child and
 * records the new case. Until then the size requests and the allocation work with the old child,
 * which may be wider than the room it gets. The width asked of the parent has its minimum from
 * minimumWidth_ alone, so the parent can shrink far enough to reach a narrower case.
 */
#include "engine/toolkit/toolkit_width_switch.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/toolkit/toolkit_errors.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "platform/errors/platform_errors.h"

namespace qv {

// INT_MIN keeps this case first, and from() searches only behind it, so index 0 stays the
// narrowest layout.
WidthSwitch::WidthSwitch(Builder narrowest) { cases_.push_back({INT_MIN, std::move(narrowest)}); }

WidthSwitch::~WidthSwitch() = default;

WidthSwitch& WidthSwitch::from(int minWidth, Builder builder) {
  // An equal threshold goes behind the existing one, and caseFor takes the last match, so the
  // later registration wins.
  auto at = std::upper_bound(cases_.begin() + 1, cases_.end(), minWidth,
                             [](int width, const Case& c) { return width < c.minWidth; });
  cases_.insert(at, {minWidth, std::move(builder)});
  queue_resize();
  return *this;
}

void WidthSwitch::setMinimumWidth(int width) {
  minimumWidth_ = std::max(0, width);
  queue_resize();
}

int WidthSwitch::caseFor(int width) const {
  int chosen = 0;
  // With thresholds 400 and 731, width 399 gives 0, 730 gives 1 and 731 gives 2.
  for (int i = 1; i < static_cast<int>(cases_.size()); ++i) {
    if (width >= cases_[i].minWidth) chosen = i;
  }
  return chosen;
}

Gtk::SizeRequestMode WidthSwitch::get_request_mode_vfunc() const {
  const Gtk::Widget* child = get_child();
  return child ? child->get_request_mode() : Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void WidthSwitch::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = minimumWidth_;
  natural = minimumWidth_;
  const Gtk::Widget* child = get_child();
  if (child && child->get_visible()) {
    int childMinimum = 0;
    child->get_preferred_width(childMinimum, natural);
    // The child's natural width may be below the set minimum, and GTK expects natural to be no
    // less than minimum.
    natural = std::max(natural, minimumWidth_);
  }
}

void WidthSwitch::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (child && child->get_visible()) child->get_preferred_height(minimum, natural);
}

void WidthSwitch::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  int childMinimum = 0;
  int childNatural = 0;
  child->get_preferred_width(childMinimum, childNatural);
  // Asks for the height at the width on_size_allocate will really give: a child needing 360 in a
  // room of 300 is measured at 360.
  child->get_preferred_height_for_width(std::max(width, childMinimum), minimum, natural);
}

void WidthSwitch::get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const {
  minimum = minimumWidth_;
  natural = minimumWidth_;
  const Gtk::Widget* child = get_child();
  if (child && child->get_visible()) {
    int childMinimum = 0;
    child->get_preferred_width_for_height(height, childMinimum, natural);
    natural = std::max(natural, minimumWidth_);
  }
}

void WidthSwitch::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  // Only noted here; changing the widget tree inside size-allocate would upset the layout pass.
  if (caseFor(allocation.get_width()) != shown_) swap_.schedule([this] { showCaseForWidth(); });
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  // Until the swap, a subtree wider than the room keeps its minimum and is clipped (on_draw).
  int childMinimum = 0;
  int childNatural = 0;
  child->get_preferred_width(childMinimum, childNatural);
  Gtk::Allocation childAllocation = allocation;
  childAllocation.set_width(std::max(allocation.get_width(), childMinimum));
  child->size_allocate(childAllocation);
  set_clip(allocation);
}

bool WidthSwitch::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
  cr->clip();
  return Gtk::Bin::on_draw(cr);
}

void WidthSwitch::showCaseForWidth() {
  // The width is read afresh, so several resizes before this call lead to one swap at most, and a
  // return to the shown case to none.
  const int chosen = caseFor(get_allocated_width());
  if (chosen == shown_) return;
  FocusMemo focus(*this);
  Gtk::Widget* next = nullptr;
  keyed_.begin();
  try {
    next = cases_[chosen].builder(*this);
  } catch (...) {
    // shown_ keeps its old value here, so a later allocation that still calls for this case
    // schedules another attempt.
    keyed_.abandon();
    reportToolkitError({describeCurrentException(), "", "widgets", false});
    return;
  }
  keyed_.commit();
  shown_ = chosen;
  replaceBuiltChild(*this, next);
  focus.restore();
}

}  // namespace qv
