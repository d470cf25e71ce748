/*
 * Paints the small marks as pure functions of the painter's stored value and the canvas size.
 * Sizes that are not positive draw nothing, and each paint saves and restores the context, so line
 * caps, fill rules and colours do not leak to the caller. The dashed border is the longest path:
 * the rounded outline is flattened to polylines, measured, cut into stretches by dashStretches,
 * and rebuilt as separate open lines for one stroke. The capture overlay gets its label's text and
 * box from two free functions that need no canvas.
 */
#include "app/ui_kit/ui_kit_painter_marks.h"

#include <cairo.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"

namespace qv::ui {
namespace {

struct Point {
  double x, y;
};

// The corners are fractions of w and h.
void polygon(const PaintContext& cr, double w, double h, const std::vector<Point>& corners) {
  // Needs at least one corner; the callers here pass five or six.
  cr->move_to(corners.front().x * w, corners.front().y * h);
  for (std::size_t i = 1; i < corners.size(); ++i) cr->line_to(corners[i].x * w, corners[i].y * h);
  cr->close_path();
}

// The contours of the context's current path as polylines (closed ones end at their start).
std::vector<std::vector<Point>> flatContours(const PaintContext& cr) {
  std::vector<std::vector<Point>> contours;
  cairo_path_t* path = cairo_copy_path_flat(cr->cobj());
  // An element's length counts its header and its points, so this steps from header to header; the
  // first point is at i + 1.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& data = path->data[i];
    switch (data.header.type) {
      case CAIRO_PATH_MOVE_TO:
        contours.push_back({{path->data[i + 1].point.x, path->data[i + 1].point.y}});
        break;
      case CAIRO_PATH_LINE_TO:
        if (contours.empty()) contours.emplace_back();
        contours.back().push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        // Repeating the first point gives the closing edge a length, so dashes run along it too.
        if (!contours.empty() && !contours.back().empty()) contours.back().push_back(contours.back().front());
        break;
      case CAIRO_PATH_CURVE_TO:  // a flat path has none
        break;
    }
  }
  cairo_path_destroy(path);
  // The outline has been copied, so it is dropped here; otherwise the later stroke would draw it
  // whole beneath the dashes.
  cr->begin_new_path();
  return contours;
}

// Adds the piece of a polyline between the distances from and to along it.
void addStretch(const PaintContext& cr, const std::vector<Point>& line, const std::vector<double>& at, double from,
                double to) {
  // at[i] is the distance from the line's start to point i, so both lists have the same size. With
  // points at 0, 10 and 14, the stretch 8 to 12 becomes a move to 8 and lines to 10 and 12, which
  // follows the corner at 10.
  bool started = false;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double a = at[i - 1], b = at[i];
    // Skips segments before the stretch, and those without length, which would divide by zero in
    // point().
    if (b < from || b == a) continue;
    if (a > to) break;
    auto point = [&](double d) {
      const double t = std::clamp((d - a) / (b - a), 0.0, 1.0);
      return Point{line[i - 1].x + t * (line[i].x - line[i - 1].x), line[i - 1].y + t * (line[i].y - line[i - 1].y)};
    };
    if (!started) {
      const Point start = point(std::max(from, a));
      cr->move_to(start.x, start.y);
      started = true;
    }
    const Point end = point(std::min(to, b));
    cr->line_to(end.x, end.y);
  }
}

}  // namespace

void DriveMarkPainter::paint(const PaintContext& cr, double w, double h) const {
  if (w <= 0 || h <= 0) return;
  cr->save();
  setSource(cr, fixed::driveGreen);
  // Green and yellow mirror each other about x = 0.5, so a corner moved in one needs the same move
  // in the other.
  polygon(cr, w, h, {{0.5, 0.08}, {0.24, 0.47}, {0.02, 0.86}, {0.26, 0.86}, {0.5, 0.62}});
  cr->fill();
  setSource(cr, fixed::driveYellow);
  polygon(cr, w, h, {{0.5, 0.08}, {0.76, 0.47}, {0.98, 0.86}, {0.74, 0.86}, {0.5, 0.62}});
  cr->fill();
  setSource(cr, fixed::driveBlue);
  polygon(cr, w, h, {{0.18, 0.86}, {0.82, 0.86}, {0.98, 0.86}, {0.86, 0.98}, {0.14, 0.98}, {0.02, 0.86}});
  cr->fill();
  cr->restore();
}

AppColor SeoStatusIconPainter::colourOf(SeoLevel level) {
  switch (level) {
    case SeoLevel::good:
      return status::success;
    case SeoLevel::warning:
      return status::warning;
    case SeoLevel::bad:
      break;
  }
  // Reached for bad, and for a value outside the enum.
  return status::loss;
}

void SeoStatusIconPainter::paint(const PaintContext& cr, double w, double /*h*/) const {
  if (w <= 0) return;
  const AppColor colour = colourOf(level_);
  cr->save();
  // Every measure here is a fraction of the width: an 18 px icon gets a line of 1.98 px.
  cr->set_line_width(0.11 * w);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  // A faint backing in the icon's colour comes first, a triangle for the warning and a disc for
  // the others; the sign is drawn over it at full strength.
  setSource(cr, colour.withOpacity(0.16));
  if (level_ == SeoLevel::warning) {
    cr->move_to(0.5 * w, 0.06 * w);
    cr->line_to(0.97 * w, 0.9 * w);
    cr->line_to(0.03 * w, 0.9 * w);
    cr->close_path();
  } else {
    cr->arc(w / 2, w / 2, w / 2, 0, 2 * M_PI);
  }
  cr->fill();
  setSource(cr, colour);
  switch (level_) {
    case SeoLevel::good:
      cr->move_to(0.29 * w, 0.52 * w);
      cr->line_to(0.44 * w, 0.66 * w);
      cr->line_to(0.71 * w, 0.37 * w);
      cr->stroke();
      break;
    case SeoLevel::warning:
      cr->move_to(0.5 * w, 0.38 * w);
      cr->line_to(0.5 * w, 0.58 * w);
      cr->stroke();
      cr->arc(0.5 * w, 0.74 * w, 0.055 * w, 0, 2 * M_PI);
      cr->fill();
      break;
    case SeoLevel::bad:
      cr->move_to(0.34 * w, 0.34 * w);
      cr->line_to(0.66 * w, 0.66 * w);
      cr->move_to(0.66 * w, 0.34 * w);
      cr->line_to(0.34 * w, 0.66 * w);
      cr->stroke();
      break;
  }
  cr->restore();
}

void SlashOverlayPainter::paint(const PaintContext& cr, double w, double h) const {
  if (w <= 0 || h <= 0) return;
  cr->save();
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  // The order matters: the white line must come second. The widths do not scale with the canvas,
  // so 1.5 units of the fill colour show on either side of the white.
  for (const auto& [width, colour] : {std::pair{5.0, colour_}, std::pair{2.0, status::white}}) {
    cr->move_to(0.12 * w, 0.12 * h);
    cr->line_to(0.88 * w, 0.88 * h);
    cr->set_line_width(width);
    setSource(cr, colour);
    cr->stroke();
  }
  cr->restore();
}

DashedBorderStyle DashedBorderStyle::dropOverlay(const AppPalette& palette) {
  // After the colour the numbers are width, radius, dash and gap, here and in the two styles
  // below.
  return {palette.accent.withOpacity(0.55), 1.5, 10, 6, 6};
}

DashedBorderStyle DashedBorderStyle::uploadZone(const AppPalette& palette) { return {palette.border, 1.2, 12, 5, 4}; }

DashedBorderStyle DashedBorderStyle::fileBox(const AppPalette& palette, bool active) {
  return {active ? status::success : palette.border, 1.3, 10, 5, 5};
}

std::vector<std::pair<double, double>> dashStretches(double length, double dash, double gap) {
  std::vector<std::pair<double, double>> stretches;
  // Also covers the single-point contour that cairo adds after a closed path: its length is 0 and
  // it gets no dash.
  if (length <= 0 || dash <= 0) return stretches;
  const double period = dash + std::max(gap, 0.0);
  for (int n = 0;; ++n) {
    // With dash 6 and gap 4, a length of 22 gives 0 to 6, 10 to 16 and 20 to 22; a length of 20
    // stops after the second. Multiplying instead of summing keeps rounding from building up.
    const double d = n * period;
    if (d >= length) break;
    stretches.emplace_back(d, std::min(d + dash, length));
  }
  return stretches;
}

void DashedBorderPainter::paint(const PaintContext& cr, double w, double h) const {
  if (w <= 0 || h <= 0) return;
  cr->save();
  cr->begin_new_path();
  // The outline starts at the right end of the top side and runs clockwise, so the first dash lies
  // there and any shortened one ends there.
  roundedRect(cr, 0, 0, w, h, style_.radius);
  const auto contours = flatContours(cr);
  for (const auto& line : contours) {
    // Running distances along the contour; the last is its whole length.
    std::vector<double> at{0};
    for (std::size_t i = 1; i < line.size(); ++i) {
      at.push_back(at.back() + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));
    }
    for (const auto& [from, to] : dashStretches(at.back(), style_.dash, style_.gap)) addStretch(cr, line, at, from, to);
  }
  cr->set_line_width(style_.width);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  setSource(cr, style_.colour);
  cr->stroke();
  cr->restore();
}

std::string captureSizeText(const PaintRect& selection) {
  // Halves round away from zero, so 119.5 is shown as 120.
  return std::to_string(std::lround(selection.w)) + " × " + std::to_string(std::lround(selection.h));
}

PaintRect captureLabelBox(const PaintRect& selection, double textWidth, double canvasHeight) {
  // A selection at y = 100 gets its label at 82, one at y = 10 gets it at 0. The inner max keeps
  // the clamp's upper bound from falling below its lower one.
  return {selection.x, std::clamp(selection.y - 18, 0.0, std::max(canvasHeight, 0.0)), textWidth + 10, 16};
}

void CaptureRegionPainter::paint(const PaintContext& cr, double w, double h) const {
  // Without a selection nothing is drawn, not even the dimming.
  if (!selection_ || w <= 0 || h <= 0) return;
  const PaintRect& s = *selection_;
  cr->save();
  // Under the even-odd rule the selection, covered by both rectangles, counts twice and stays
  // clear.
  cr->set_fill_rule(Cairo::FILL_RULE_EVEN_ODD);
  cr->rectangle(0, 0, w, h);
  cr->rectangle(s.x, s.y, s.w, s.h);
  setSource(cr, status::black.withOpacity(0.45));
  cr->fill();
  // Back to the normal rule before the label box is filled.
  cr->set_fill_rule(Cairo::FILL_RULE_WINDING);
  cr->rectangle(s.x, s.y, s.w, s.h);
  cr->set_line_width(2);
  setSource(cr, colour_);
  cr->stroke();

  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font;
  font.set_family(kTextFontFamily);
  font.set_absolute_size(11 * PANGO_SCALE);
  layout->set_font_description(font);
  layout->set_text(captureSizeText(s));
  int textW = 0, textH = 0;
  layout->get_pixel_size(textW, textH);
  const PaintRect box = captureLabelBox(s, textW, h);
  roundedRect(cr, box.x, box.y, box.w, box.h, 4);
  setSource(cr, colour_);
  cr->fill();
  setSource(cr, status::white);
  // 5 is half of the 10 that captureLabelBox adds to the text width.
  cr->move_to(box.x + 5, box.y + 1);
  layout->show_in_cairo_context(cr);
  cr->restore();
}

}  // namespace qv::ui
