/*
 * Places visible children in lines of equally wide columns, filling each line from the left.
 * Height requests and allocation both go through layoutFor, so the height asked for a width
 * matches the placement at that width.
 */
#include "app/ui_kit/ui_kit_column_row.h"

#include <algorithm>
#include <utility>

namespace qv::ui {

ColumnRow::ColumnRow(std::function<int(int)> columnsFor, int gap, int lineGap)
    : columnsFor_(std::move(columnsFor)), gap_(gap), lineGap_(lineGap) {}

// At least one column, also without a callback, since layoutFor divides by the count and steps by
// it.
int ColumnRow::columnsFor(int width) const { return std::max(1, columnsFor_ ? columnsFor_(width) : 1); }

std::vector<Gtk::Widget*> ColumnRow::shown() const {
  std::vector<Gtk::Widget*> out;
  for (Gtk::Widget* child : children()) {
    if (child->get_visible()) out.push_back(child);
  }
  return out;
}

std::vector<ColumnRow::Place> ColumnRow::layoutFor(int width) const {
  const int columns = columnsFor(width);
  // The gaps come off first: 320 px with 3 columns and a gap of 10 gives 100 px each, at x = 0,
  // 110 and 220. A remainder of the division stays free at the right.
  const int columnWidth = std::max(1, (width - (columns - 1) * gap_) / columns);
  const std::vector<Gtk::Widget*> children = shown();
  std::vector<Place> places;
  int top = 0;
  for (std::size_t first = 0; first < children.size(); first += static_cast<std::size_t>(columns)) {
    const std::size_t end = std::min(children.size(), first + static_cast<std::size_t>(columns));
    int tallest = lineHeight_;
    // A positive lineHeight_ fixes every line's height and skips measuring; otherwise the tallest
    // natural height in the line counts.
    for (std::size_t i = first; lineHeight_ <= 0 && i < end; ++i) {
      int minH = 0, natH = 0;
      children[i]->get_preferred_height_for_width(columnWidth, minH, natH);
      tallest = std::max(tallest, natH);
    }
    // A short last line keeps the same column width rather than stretching.
    for (std::size_t i = first; i < end; ++i) {
      const int column = static_cast<int>(i - first);
      places.push_back({column * (columnWidth + gap_), top, columnWidth, tallest});
    }
    top += tallest + lineGap_;
  }
  return places;
}

Gtk::SizeRequestMode ColumnRow::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void ColumnRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Any width works: the columns share what the row is given, so the children are not measured
  // for it (a line of cards would lay out every text of each card only to be told its width).
  minimum = 1;
  natural = 1;
}

void ColumnRow::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  int bottom = 0;
  // Taking the lowest edge leaves out the gap after the last line; with no visible children the
  // height is 0.
  for (const Place& place : layoutFor(width)) bottom = std::max(bottom, place.y + place.height);
  minimum = natural = bottom;
}

void ColumnRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minW = 0, natW = 0;
  get_preferred_width_vfunc(minW, natW);
  get_preferred_height_for_width_vfunc(minW, minimum, natural);
}

void ColumnRow::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void ColumnRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const std::vector<Place> places = layoutFor(allocation.get_width());
  // Places pair with children by index, so this list must have the order and visibility filter
  // that layoutFor used.
  const std::vector<Gtk::Widget*> children = shown();
  for (std::size_t i = 0; i < children.size() && i < places.size(); ++i) {
    const Place& place = places[i];
    Gtk::Allocation at(allocation.get_x() + place.x, allocation.get_y() + place.y, place.width, place.height);
    children[i]->size_allocate(at);
  }
}

int columnsOfAtMost(int width, int maxColumnWidth, int gap) {
  // Rounds up: 700 px with a maximum of 300 and a gap of 20 gives 1039 / 320 = 3, as two columns
  // cover only 620.
  if (width <= maxColumnWidth) return 1;
  // n columns fit when n * max + (n - 1) * gap >= width.
  return std::max(1, (width + gap + maxColumnWidth + gap - 1) / (maxColumnWidth + gap));
}

}  // namespace qv::ui
