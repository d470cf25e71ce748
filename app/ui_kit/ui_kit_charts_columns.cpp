/*
 * Draws paired bars in equal columns and finds the column at a given x. Both divide the width
 * equally, so an index from columnUnder names the same column that paint tints. Painting runs from
 * back to front: tint, outlined bar, filled bar, base line.
 */
#include "app/ui_kit/ui_kit_charts_columns.h"

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_paint.h"

namespace qv::ui {
namespace {

// A bar with rounded top corners standing on bottom.
void topRoundedBar(const Cairo::RefPtr<Cairo::Context>& cr, double x, double bottom, double w, double h) {
  // The radius shrinks on small bars so the corner arcs neither overlap nor start below the foot:
  // a bar 10 wide and 2 high gets 2.
  const double r = std::min({3.0, w / 2, h});
  cr->move_to(x, bottom);
  cr->line_to(x, bottom - h + r);
  cr->arc(x + r, bottom - h + r, r, M_PI, 1.5 * M_PI);
  cr->line_to(x + w - r, bottom - h);
  cr->arc(x + w - r, bottom - h + r, r, 1.5 * M_PI, 2 * M_PI);
  cr->line_to(x + w, bottom);
  cr->close_path();
}

}  // namespace

std::optional<int> columnUnder(double x, double width, int columns) {
  // chartHoverIndex clamps to an end row, so positions off the area must be turned away here.
  if (columns <= 0 || width <= 0 || x < 0 || x >= width) return std::nullopt;
  // With 4 columns on 100 px, x = 30 becomes 17.5 on a 75 px span, nearest to index 1, the column
  // from 25 to 50.
  const double column = width / columns;
  // The nearest column centre: the line chart's rule over the centres.
  return chartHoverIndex(x - column / 2, width - column, columns);
}

double ColumnPairsPainter::barAreaHeight(double height) const {
  return std::max(0.0, std::min(height - 1, maxBarHeight_));
}

double ColumnPairsPainter::barHeightOf(double value, double barArea) const {
  // Without a positive maximum there is no scale, and the division below would fail.
  if (max_ <= 0) return 0;
  // With a maximum of 50 and an 80 px area, 20 gives 32 px, while 70 is held at 80 px.
  return barArea * std::clamp(value, 0.0, max_) / max_;
}

void ColumnPairsPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) const {
  const int n = static_cast<int>(columns_.size());
  if (n == 0) return;
  const double column = width / n;
  // The last pixel row is kept for the base line.
  const double bottom = height - 1;
  const double barArea = barAreaHeight(height);
  if (hovered_ && *hovered_ >= 0 && *hovered_ < n) {
    setSource(cr, looks_.hoverTint);
    cr->rectangle(*hovered_ * column, 0, column, bottom);
    cr->fill();
  }
  for (int i = 0; i < n; ++i) {
    const ColumnPair& c = columns_[static_cast<std::size_t>(i)];
    const double centre = (i + 0.5) * column;
    const double backH = barHeightOf(c.back, barArea);
    if (backH > 0) {
      const double w = column * looks_.backWidthShare;
      // Inset by half the line so the outline stays inside the bar's box.
      topRoundedBar(cr, centre - w / 2 + 0.5, bottom, w - 1, backH - 0.5);
      setSource(cr, looks_.back);
      cr->set_line_width(1);
      cr->stroke();
    }
    const double frontH = barHeightOf(c.front, barArea);
    if (frontH > 0) {
      const double w = column * looks_.frontWidthShare;
      topRoundedBar(cr, centre - w / 2, bottom, w, frontH);
      setSource(cr, looks_.front.withOpacity(c.frontOpacity));
      cr->fill();
    }
  }
  setSource(cr, looks_.baseLine);
  cr->rectangle(0, bottom, width, 1);
  cr->fill();
}

}  // namespace qv::ui
