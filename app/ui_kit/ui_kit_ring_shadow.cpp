/*
 * Paints the shadow by cutting its whole area into a 3 x 3 grid and filling the rings cell by
 * cell. The four corner cells are clipped and get rounded paths, while the other five get plain
 * rectangles with the covered part cut out. Cells do not overlap, so the rings blend in each cell
 * just as they would over the whole area. A rectangle too small for the grid gets whole rounded
 * rings instead.
 */
#include "app/ui_kit/ui_kit_ring_shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {
namespace {

// Half-open edges: x1 and y1 lie just past the last pixel, so boxes sharing an edge do not
// overlap.
struct Box {
  int x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Boxes that do not meet give crossed or equal edges, which empty() reports.
Box intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// What of box lies outside hole, as up to four boxes.
std::vector<Box> outside(const Box& box, const Box& hole) {
  // Full-width strips above and below the hole, then the pieces left and right of it. Box
  // 0,0,10,10 with hole 2,3,6,8 gives 0,0,10,3 and 0,8,10,10, then 0,3,2,8 and 6,3,10,8. They must
  // stay disjoint, or a translucent colour would be laid twice.
  const Box inner = intersect(box, hole);
  if (inner.empty()) return {box};
  std::vector<Box> out = {{box.x0, box.y0, box.x1, inner.y0},
                          {box.x0, inner.y1, box.x1, box.y1},
                          {box.x0, inner.y0, inner.x0, inner.y1},
                          {inner.x1, inner.y0, box.x1, inner.y1}};
  out.erase(std::remove_if(out.begin(), out.end(), [](const Box& b) { return b.empty(); }), out.end());
  return out;
}

Box boxOf(const Gdk::Rectangle& r) {
  return {r.get_x(), r.get_y(), r.get_x() + r.get_width(), r.get_y() + r.get_height()};
}

}  // namespace

void paintRingShadow(const Cairo::RefPtr<Cairo::Context>& cr, const RingShadow& shadow,
                     const std::function<AppColor(int ring)>& colourOf) {
  const Box place = boxOf(shadow.place);
  const Box covered = boxOf(shadow.covered);
  auto ringBox = [&](int ring) {
    return Box{place.x0 - ring, place.y0 - ring + shadow.drop, place.x1 + ring, place.y1 + ring + shadow.drop};
  };
  auto ringPath = [&](int ring) {
    const Box b = ringBox(ring);
    roundedRect(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, shadow.radius + ring);
  };
  // Every ring's corner arcs lie within `bend` of place's sides (shifted by drop): outside those
  // corner cells each ring is a plain rectangle.
  const int bend = static_cast<int>(std::ceil(std::max(0.0, shadow.radius)));
  const Box all = ringBox(std::max(0, shadow.reach));
  // Ring k starts k further out but its radius is k larger, so its arcs end at the same line for
  // every k. With place from x = 10 to 110, radius 7.5 and reach 4, bend is 8 and the columns are
  // 6..18, 18..102 and 102..114.
  const int xa = place.x0 + bend, xb = place.x1 - bend;
  const int ya = place.y0 + bend + shadow.drop, yb = place.y1 - bend + shadow.drop;
  cr->save();
  if (xa > xb || ya > yb) {
    // Too small to have straight sides: whole rings.
    for (int ring = shadow.reach; ring > 0; --ring) {
      setSource(cr, colourOf(ring));
      ringPath(ring);
      cr->fill();
    }
    cr->restore();
    return;
  }
  const int xs[] = {all.x0, xa, xb, all.x1};
  const int ys[] = {all.y0, ya, yb, all.y1};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Box cell{xs[column], ys[row], xs[column + 1], ys[row + 1]};
      if (cell.empty()) continue;
      const bool corner = row != 1 && column != 1;
      cr->save();
      if (corner) {
        // Each fill's mask is only as large as its clip.
        cr->rectangle(cell.x0, cell.y0, cell.x1 - cell.x0, cell.y1 - cell.y0);
        cr->clip();
      }
      // Outermost first: a pixel inside ring 1 lies in the larger rings too and collects their
      // colours beneath its own.
      for (int ring = shadow.reach; ring > 0; --ring) {
        if (corner) {
          ringPath(ring);
        } else {
          for (const Box& b : outside(intersect(cell, ringBox(ring)), covered)) {
            if (!b.empty()) cr->rectangle(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
          }
        }
        setSource(cr, colourOf(ring));
        cr->fill();
      }
      cr->restore();
    }
  }
  cr->restore();
}

}  // namespace qv::ui
