#include "app/ui_kit/ui_kit_wrap_row.h"

#include <algorithm>

namespace qv::ui {

WrapRow::WrapRow(int gap, int lineGap) : gap_(gap), lineGap_(lineGap) {}

std::vector<WrapRow::Place> WrapRow::layoutFor(int width) const {
  std::vector<Place> places;
  int x = 0, y = 0, lineHeight = 0;
  auto endLine = [&] {
    y += lineHeight + lineGap_;
    x = 0;
    lineHeight = 0;
  };
  for (Gtk::Widget* child : children()) {
    if (!child->get_visible()) continue;
    int minW = 0, natW = 0;
    child->get_preferred_width(minW, natW);
    const int w = std::max(1, std::min(natW, std::max(width, minW)));
    if (x > 0 && x + w > width) endLine();
    int minH = 0, natH = 0;
    child->get_preferred_height_for_width(w, minH, natH);
    places.push_back({x, y, w, natH});
    lineHeight = std::max(lineHeight, natH);
    x += w + gap_;
  }
  // Each child is centred in its line's height.
  int top = 0;
  std::size_t i = 0;
  while (i < places.size()) {
    std::size_t j = i;
    int tallest = 0;
    while (j < places.size() && places[j].y == places[i].y) tallest = std::max(tallest, places[j++].height);
    for (std::size_t k = i; k < j; ++k) {
      places[k].y = top + (tallest - places[k].height) / 2;
    }
    top += tallest + lineGap_;
    i = j;
  }
  return places;
}

Gtk::SizeRequestMode WrapRow::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void WrapRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  bool first = true;
  for (Gtk::Widget* child : children()) {
    if (!child->get_visible()) continue;
    int minW = 0, natW = 0;
    child->get_preferred_width(minW, natW);
    minimum = std::max(minimum, minW);
    natural += natW + (first ? 0 : gap_);
    first = false;
  }
}

void WrapRow::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  int bottom = 0;
  for (const Place& place : layoutFor(width)) bottom = std::max(bottom, place.y + place.height);
  minimum = natural = bottom;
}

void WrapRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minW = 0, natW = 0;
  get_preferred_width_vfunc(minW, natW);
  get_preferred_height_for_width_vfunc(minW, minimum, natural);
}

void WrapRow::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WrapRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const auto places = layoutFor(allocation.get_width());
  std::size_t i = 0;
  for (Gtk::Widget* child : children()) {
    if (!child->get_visible()) continue;
    const Place& place = places[i++];
    Gtk::Allocation at(allocation.get_x() + place.x, allocation.get_y() + place.y, place.width, place.height);
    child->size_allocate(at);
  }
}

}  // namespace qv::ui
