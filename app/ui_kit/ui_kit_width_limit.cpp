/*
 * Measures and places one child under an optional maximum width while reporting a minimum width of
 * 0, so a parent may shrink it freely. Height requests and allocation both go through
 * childWidthFor, so the height asked for matches the width the child is then given. Drawing is
 * clipped to the holder's own area, since the child can be wider than that.
 */
#include "app/ui_kit/ui_kit_width_limit.h"

#include <algorithm>

namespace qv::ui {

// Without a window of its own the holder shares its parent's coordinates, which is why the child's
// allocation starts from the holder's x and y rather than 0.
WidthLimit::WidthLimit() { set_has_window(false); }

void WidthLimit::setMaxWidth(std::optional<int> maxWidth) {
  if (maxWidth_ == maxWidth) return;
  maxWidth_ = maxWidth;
  queue_resize();
}

void WidthLimit::setFillToMax(bool fill) {
  if (fill_ == fill) return;
  fill_ = fill;
  queue_resize();
}

Gtk::SizeRequestMode WidthLimit::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void WidthLimit::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  int childMin = 0, childNat = 0;
  child->get_preferred_width(childMin, childNat);
  if (fill_ && maxWidth_) childNat = std::max(childNat, *maxWidth_);
  // With a maximum of 300, a child of natural width 200 asks for 200, or 300 when filling; one of
  // 400 asks for 300 either way.
  natural = maxWidth_ ? std::min(childNat, *maxWidth_) : childNat;
}

void WidthLimit::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

// The child is laid out no narrower than its minimum; what sticks out is cut off when drawn.
int WidthLimit::childWidthFor(int width) const {
  int childMin = 0, childNat = 0;
  // Callers check that there is a child first; this dereferences it unasked.
  get_child()->get_preferred_width(childMin, childNat);
  if (fill_ && maxWidth_) childNat = std::max(childNat, *maxWidth_);
  int shown = std::min(width, childNat);
  if (maxWidth_) shown = std::min(shown, *maxWidth_);
  // The child's minimum wins over both the room and the maximum: room 100 and minimum 150 give
  // 150, of which on_draw shows the first 100.
  return std::max(shown, childMin);
}

void WidthLimit::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  child->get_preferred_height_for_width(childWidthFor(width), minimum, natural);
}

void WidthLimit::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  get_preferred_width_vfunc(min, nat);
  get_preferred_height_for_width_vfunc(nat, minimum, natural);
}

void WidthLimit::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  const int width = childWidthFor(allocation.get_width());
  int x = allocation.get_x();
  if (child->get_halign() == Gtk::ALIGN_END) x += std::max(0, allocation.get_width() - width);
  if (fill_) x += std::max(0, allocation.get_width() - width) / 2;
  Gtk::Allocation inner(x, allocation.get_y(), width, allocation.get_height());
  child->size_allocate(inner);
}

bool WidthLimit::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
  cr->clip();
  return Gtk::Bin::on_draw(cr);
}

}  // namespace qv::ui
