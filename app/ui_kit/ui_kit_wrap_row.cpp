/*
 * Lays children out left to right and starts a new row when the next one no longer fits. One
 * layout pass serves both the height request and the allocation, so the two agree for the same
 * width. Hidden children take no part in either.
 */
#include "app/ui_kit/ui_kit_wrap_row.h"

#include <algorithm>

namespace qv::ui {

WrapRow::WrapRow(int rowSpacing) : rowSpacing_(rowSpacing) {}

Gtk::SizeRequestMode WrapRow::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

// The minimum is the widest child's, since each may end up on a row of its own; the natural width
// holds them all in one row.
void WrapRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  for (Gtk::Widget* child : children()) {
    if (!child->get_visible()) continue;
    int min = 0, nat = 0;
    child->get_preferred_width(min, nat);
    minimum = std::max(minimum, min);
    natural += nat;
  }
}

std::vector<WrapRow::Placed> WrapRow::layout(int width, int& height) const {
  std::vector<Placed> placed;
  int x = 0, y = 0, rowHeight = 0;
  std::size_t rowStart = 0;
  // Runs once a row is complete, because centring needs the height of its tallest child.
  const auto closeRow = [&] {
    for (std::size_t i = rowStart; i < placed.size(); ++i) {
      Placed& p = placed[i];
      if (p.child->get_valign() == Gtk::ALIGN_CENTER || p.child->get_valign() == Gtk::ALIGN_FILL) {
        p.y += (rowHeight - p.height) / 2;
      }
    }
  };
  for (Gtk::Widget* child : children()) {
    if (!child->get_visible()) continue;
    int min = 0, nat = 0;
    child->get_preferred_width(min, nat);
    // Natural width, cut to the row but not below the minimum: for minimum 40 and natural 200, a
    // row of 120 gives 120 and a row of 30 gives 40.
    const int w = std::min(nat, std::max(min, width));
    int minH = 0, natH = 0;
    child->get_preferred_height_for_width(w, minH, natH);
    // The x > 0 test keeps a child wider than the row from leaving an empty row above it. Width
    // 100, spacing 4 and children 60x20, 50x30 and 30x10: the second wraps to y 24, the third fits
    // beside it and is centred at y 34, and the total height is 54.
    if (x > 0 && x + w > width) {
      closeRow();
      y += rowHeight + rowSpacing_;
      x = 0;
      rowHeight = 0;
      rowStart = placed.size();
    }
    placed.push_back({child, x, y, w, natH});
    x += w;
    rowHeight = std::max(rowHeight, natH);
  }
  closeRow();
  height = placed.empty() ? 0 : y + rowHeight;
  return placed;
}

void WrapRow::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  int height = 0;
  layout(width, height);
  minimum = natural = height;
}

void WrapRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  get_preferred_width_vfunc(min, nat);
  get_preferred_height_for_width_vfunc(min, minimum, natural);
}

void WrapRow::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WrapRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  int height = 0;
  for (const Placed& p : layout(allocation.get_width(), height)) {
    Gtk::Allocation cell(allocation.get_x() + p.x, allocation.get_y() + p.y, p.width, p.height);
    p.child->size_allocate(cell);
  }
}

}  // namespace qv::ui
