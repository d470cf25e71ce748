/*
 * Shares out a row's width from two lists that run parallel to the children: weights in flex_ and
 * pixel widths in fixed_. Adding or removing a child must change both lists at the same index.
 * widthsFor turns them into widths for measuring the height as well as for the allocation, so each
 * child is measured at the width it is then given.
 */
#include "app/ui_kit/ui_kit_flex_row.h"

#include <algorithm>

namespace qv::ui {

FlexRow::FlexRow(int spacing) : spacing_(spacing) {}

void FlexRow::append(Gtk::Widget& child, int flex) {
  // A weight of 0 marks a fixed child, so a share is at least 1. Both entries are pushed before
  // the base class takes the child, so no child is ever without its own.
  flex_.push_back(std::max(1, flex));
  fixed_.push_back(0);
  ChildListContainer::on_add(&child);
}

void FlexRow::appendFixed(Gtk::Widget& child, int width) {
  flex_.push_back(0);
  fixed_.push_back(std::max(0, width));
  ChildListContainer::on_add(&child);
}

// A child that comes in through GTK's plain add shares with weight 1.
void FlexRow::on_add(Gtk::Widget* child) { append(*child, 1); }

void FlexRow::onChildRemoved(std::size_t index) {
  flex_.erase(flex_.begin() + static_cast<long>(index));
  fixed_.erase(fixed_.begin() + static_cast<long>(index));
}

std::vector<int> FlexRow::widthsFor(int width) const {
  std::vector<int> widths;
  int total = 0, fixed = 0;
  for (int flex : flex_) total += flex;
  for (int w : fixed_) fixed += w;
  // The gaps lie between children only: three children 10 px apart, one of them fixed at 80, leave
  // 200 of 300 px free. Where nothing is left the shares are 0, never negative.
  const int free = std::max(0, width - fixed - spacing_ * (static_cast<int>(flex_.size()) - 1));
  int given = 0, flexSoFar = 0;
  for (std::size_t i = 0; i < flex_.size(); ++i) {
    if (flex_[i] == 0) {
      widths.push_back(fixed_[i]);
      continue;
    }
    // Running sums, so the shares add up to the free width exactly.
    flexSoFar += flex_[i];
    // With 100 px free and three weights of 1 the ends fall at 33, 66 and 100, so the widths are
    // 33, 33 and 34.
    const int end = total ? free * flexSoFar / total : 0;
    widths.push_back(end - given);
    given = end;
  }
  return widths;
}

Gtk::SizeRequestMode FlexRow::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void FlexRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Children shrink to their share; the row asks only for its gaps, and for what the children want
  // side by side as its natural width.
  minimum = spacing_ * std::max(0, static_cast<int>(children().size()) - 1);
  natural = minimum;
  // Fixed children count in the natural width only: a window narrowed at once is not held at
  // the table's width before its owner lays it out anew.
  for (int w : fixed_) natural += w;
  for (std::size_t i = 0; i < children().size(); ++i) {
    if (flex_[i] == 0) continue;
    int min = 0, nat = 0;
    children()[i]->get_preferred_width(min, nat);
    natural += nat;
  }
}

void FlexRow::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const auto widths = widthsFor(width);
  for (std::size_t i = 0; i < children().size(); ++i) {
    Gtk::Widget& child = *children()[i];
    // A hidden child adds no height, though widthsFor still keeps its width and gap.
    if (!child.get_visible()) continue;
    int min = 0, nat = 0;
    int childMin = 0, childNat = 0;
    child.get_preferred_width(childMin, childNat);
    // The same width as in on_size_allocate: the share, but not below the child's minimum, which
    // GTK requires of a width it measures for.
    child.get_preferred_height_for_width(std::max(widths[i], childMin), min, nat);
    minimum = std::max(minimum, min);
    natural = std::max(natural, nat);
  }
}

void FlexRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  // With no width given, the height is the one at the row's natural width.
  get_preferred_width_vfunc(min, nat);
  get_preferred_height_for_width_vfunc(nat, minimum, natural);
}

void FlexRow::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void FlexRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const auto widths = widthsFor(allocation.get_width());
  int x = allocation.get_x();
  for (std::size_t i = 0; i < children().size(); ++i) {
    Gtk::Widget& child = *children()[i];
    int childMin = 0, childNat = 0;
    child.get_preferred_width(childMin, childNat);
    const int w = std::max(widths[i], childMin);
    int minH = 0, natH = 0;
    child.get_preferred_height_for_width(w, minH, natH);
    // A child that is not stretched gets its natural height, cut to the row's. In a row of 40 px a
    // centred child of 20 starts 10 px down.
    int h = std::min(natH, allocation.get_height());
    int y = allocation.get_y();
    switch (child.get_valign()) {
      case Gtk::ALIGN_FILL: h = allocation.get_height(); break;
      case Gtk::ALIGN_CENTER: y += (allocation.get_height() - h) / 2; break;
      case Gtk::ALIGN_END: y += allocation.get_height() - h; break;
      default: break;
    }
    Gtk::Allocation cell(x, y, w, h);
    child.size_allocate(cell);
    // Steps by the share and not by w, so a child held at its minimum does not push the columns
    // after it out of place.
    x += widths[i] + spacing_;
  }
}

}  // namespace qv::ui
