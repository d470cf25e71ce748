/*
 * Draws the header strip and the background grid of a timeline made of equally wide day columns,
 * where column j starts at j * dayWidth. The header is first laid out as an upper caption band and
 * a lower band for days, weeks or months, and then painted from that layout. Both painters work in
 * strip coordinates: paintVisible shifts the context by the scroll offset, and columnsFor limits
 * the loops to the columns near the view. Dates come from calendar-day arithmetic on the axis,
 * shared by header and grid, so their lines match.
 */
#include "app/ui_kit/ui_kit_timeline_painters.h"

#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {
namespace {

// The date a local date-time reads in its own zone.
core::CalendarDate calendarDateOf(const Glib::DateTime& t) {
  return {t.get_year(), t.get_month(), t.get_day_of_month()};
}

// Weekdays run from 1 for Monday to 7 for Sunday, as the caption table below also expects.
bool isWeekend(core::CalendarDate d) { return core::weekdayOf(d) >= 6; }

void line(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1, double y1, const AppColor& colour,
          double width) {
  setSource(cr, colour);
  cr->set_line_width(width);
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
  cr->stroke();
}

}  // namespace

const char* timelineWeekdayCaption(int weekday) {
  static const char* const captions[] = {"T2", "T3", "T4", "T5", "T6", "T7", "CN"};
  // Shifts the weekday to a table index: Monday 1 gives 7 % 7 = 0, "T2"; Sunday 7 gives 13 % 7 =
  // 6, "CN".
  return captions[(weekday + 6) % 7];
}

core::CalendarDate TimelineAxis::columnDay(int j) const { return core::addDays(calendarDateOf(start), j); }

// The result is not limited to the strip: it is negative when today lies before start, and may be
// dayCount or more after its end.
int TimelineAxis::todayColumn() const { return core::daysBetween(calendarDateOf(start), calendarDateOf(today)); }

// Palettes are compared by pointer, not by their colours.
bool TimelineAxis::operator==(const TimelineAxis& o) const {
  return start.compare(o.start) == 0 && today.compare(o.today) == 0 && dayCount == o.dayCount &&
         dayWidth == o.dayWidth && scale == o.scale && palette == o.palette;
}

// The one-line layout of a label, ellipsized past its maximum width.
Glib::RefPtr<Pango::Layout> clippedLayout(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                                          const ClippedLabelOptions& options) {
  auto layout = Pango::Layout::create(cr);
  layout->set_text(text);
  Pango::FontDescription font;
  font.set_family(kTextFontFamily);
  // An absolute size is in device units, so the text does not scale with the font resolution and
  // the pixel sizes in the layout code hold.
  font.set_absolute_size(options.fontSize * PANGO_SCALE);
  if (options.bold) font.set_weight(static_cast<Pango::Weight>(600));
  layout->set_font_description(font);
  layout->set_width(static_cast<int>(options.maxWidth * PANGO_SCALE));
  layout->set_ellipsize(Pango::ELLIPSIZE_END);
  // Keeps a label with a line break on one line. Turning off automatic direction on the next line
  // stops the text's own script from choosing the base direction.
  layout->set_single_paragraph_mode(true);
  layout->set_auto_dir(false);
  return layout;
}

// The point x, y is the top left corner of the text, not its baseline, which is why the layout
// code can stack rows by their heights.
void drawClippedLabel(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                      double x, double y, const ClippedLabelOptions& options) {
  auto layout = clippedLayout(cr, text, options);
  setSource(cr, options.colour.value_or(axis.palette->muted));
  cr->move_to(x, y);
  layout->show_in_cairo_context(cr);
}

namespace {

// Space above and below the captions in the upper band, when the lower band leaves it.
constexpr double kCaptionPad = 1;
// The gap kept between a label's end and the next label or period line.
constexpr double kLabelGap = 4;

struct Measured {
  double width, height;
};

// Uses the same layout as the drawing, so the measured size is the drawn one; a text beyond
// maxWidth is measured in its ellipsized form.
Measured measure(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, const ClippedLabelOptions& options) {
  int w = 0, h = 0;
  clippedLayout(cr, text, options)->get_pixel_size(w, h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

// A label whose column is known but which has not yet been checked for room or given a row height.
struct Pending {
  double x;
  std::string text;
  ClippedLabelOptions options;
};

// Lays out one row of labels from left to right at y: each has the room up to the next label's
// start (or the strip's end), and is left out, rather than cut to "…", when it does not fit.
void placeRow(const Cairo::RefPtr<Cairo::Context>& cr, std::vector<Pending> row, double y, double width,
              std::vector<TimelineHeaderLabel>& into) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The next label's start limits the room even if that label is itself left out later. With
    // captions at x = 6 and x = 36, the first must end by 32 and so has 26 px. The last label may
    // run to 2 px before the strip's end.
    const double end = i + 1 < row.size() ? row[i + 1].x - kLabelGap : width - 2;
    ClippedLabelOptions options = row[i].options;
    // Measured with the label's own maximum width and not with the room, otherwise the text would
    // be ellipsized to fit and never be found too wide.
    const Measured size = measure(cr, row[i].text, options);
    if (size.width > std::min(options.maxWidth, end - row[i].x)) continue;
    into.push_back({row[i].text, options, row[i].x, y, size.width, size.height});
  }
}

// The columns whose lines or labels can reach into view: a label reaches up to its widest
// (captions, 300 px) past its column, and its room depends on the next label's column.
struct ColumnRange {
  int from = 0, to = 0;  // from inclusive, to exclusive
};
// The reach is turned into whole columns, plus one spare on either side. With 40 px columns, a
// view from 400 to 1200 and a reach of 320, the margin is 9 and the range is 10 - 9 = 1 to 30 + 9
// = 39. A view beyond the strip clamps to an empty range, and a width of zero or less, which
// cannot be divided by, selects the whole strip.
ColumnRange columnsFor(const TimelineAxis& axis, TimelineViewport view, double reach) {
  if (axis.dayWidth <= 0) return {0, axis.dayCount};
  const int margin = static_cast<int>(std::ceil(reach / axis.dayWidth)) + 1;
  const int from = static_cast<int>(std::floor(view.left / axis.dayWidth)) - margin;
  const int to = static_cast<int>(std::ceil((view.left + view.width) / axis.dayWidth)) + margin;
  return {std::clamp(from, 0, axis.dayCount), std::clamp(to, 0, axis.dayCount)};
}
// Covers the widest caption, 300 px, with its 6 px inset and the label gap. It has to grow with
// captionLook's maximum width, or captions would vanish while still partly in view.
constexpr double kLabelReach = 320;

TimelineHeaderLayout headerLayoutOver(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                      double h, ColumnRange columns) {
  const AppPalette& p = *axis.palette;
  const bool byMonth = axis.scale == "month";
  const ClippedLabelOptions captionLook{11, 300, true, p.muted};
  const ClippedLabelOptions dayLook{10.5, 400, false, p.muted};
  const ClippedLabelOptions weekdayLook{8.5, 400, false, p.muted};
  // Heights come from sample texts, so the bands follow the real font metrics.
  const double captionHeight = measure(cr, "Tháng", captionLook).height;
  const double dayHeight = measure(cr, "30", dayLook).height;
  const double weekdayHeight = measure(cr, "CN", weekdayLook).height;

  // The lower band takes what its lines need; the captions keep at least their own line.
  const bool byDay = axis.scale == "day";
  const double captionBand = std::min(h / 2, captionHeight + 2 * kCaptionPad);
  // The weekday line appears only if both lines fit under the captions. With line heights of 15,
  // 14 and 11 for caption, day and weekday, a 48 px header leaves 48 - 17 = 31, enough for 27; a
  // 40 px header leaves 23 and shows the day numbers alone.
  const bool twoLines = byDay && h - captionBand >= dayHeight + weekdayHeight + 2;
  const double lowerNeed = (twoLines ? dayHeight + weekdayHeight : dayHeight) + 2;
  TimelineHeaderLayout out;
  // The split is never below the middle, so spare height goes to the lower band. In the 48 px
  // example it is 48 - 27 = 21; in the 40 px one 40 - 16 = 24 is cut to 20.
  out.split = std::clamp(h - lowerNeed, captionBand, std::max(captionBand, h / 2));
  const double lower = h - out.split;

  std::vector<Pending> captions;
  for (int j = columns.from; j < columns.to; ++j) {
    const core::CalendarDate d = axis.columnDay(j);
    // Column 0 gets a caption even in mid-period, so the start of the strip is always named if
    // there is room.
    const bool captioned = j == 0 || (byMonth ? d.day == 1 && d.month == 1 : d.day == 1);
    if (!captioned) continue;
    const std::string caption =
        byMonth ? std::to_string(d.year)
                : translateText("Tháng {month}/{year}",
                                {{"month", std::to_string(d.month)}, {"year", std::to_string(d.year)}});
    captions.push_back({j * axis.dayWidth + 6, caption, captionLook});
  }
  // Captions are dropped as a whole when the upper band is lower than their line.
  if (out.split >= captionHeight) placeRow(cr, std::move(captions), (out.split - captionHeight) / 2, w, out.labels);
  if (lower < dayHeight) return out;

  if (byDay) {
    // Columns too narrow for a number share one label among every `step` of them.
    const double numberWidth = std::max(measure(cr, "30", dayLook).width, measure(cr, "CN", weekdayLook).width);
    // A number needs its width plus a gap on both sides. At 13 px wide that is 21 px, so 30 px
    // columns give a step of 1 and 8 px columns a step of 3.
    const int step = std::max(1, static_cast<int>(std::ceil((numberWidth + 2 * kLabelGap) / axis.dayWidth)));
    const double top = out.split + (lower - (twoLines ? dayHeight + weekdayHeight : dayHeight)) / 2;
    const int todayColumn = axis.todayColumn();
    std::vector<Pending> days, weekdays;
    // Starting at a multiple of step keeps the numbers on the same columns while scrolling; a
    // range from 10 with step 3 starts at 9.
    for (int j = columns.from - columns.from % step; j < columns.to; j += step) {
      const core::CalendarDate d = axis.columnDay(j);
      const bool isToday = j == todayColumn;
      // White is meant for the accent box that paintRange fills behind today's column.
      const AppColor ink = isToday ? status::white : isWeekend(d) ? p.muted.withOpacity(0.6) : p.muted;
      const double x = j * axis.dayWidth + kLabelGap;
      days.push_back({x, std::to_string(d.day), {dayLook.fontSize, 400, isToday, ink}});
      weekdays.push_back({x, timelineWeekdayCaption(core::weekdayOf(d)), {weekdayLook.fontSize, 400, false, ink}});
    }
    placeRow(cr, std::move(days), top, w, out.labels);
    if (twoLines) placeRow(cr, std::move(weekdays), top + dayHeight, w, out.labels);
    return out;
  }
  // Week and month scales label only columns where a period begins, so a strip starting in
  // mid-week has no lower label until the first Monday.
  std::vector<Pending> periods;
  for (int j = columns.from; j < columns.to; ++j) {
    const core::CalendarDate d = axis.columnDay(j);
    const double x = j * axis.dayWidth + 5;
    if (byMonth && d.day == 1) periods.push_back({x, "Th" + std::to_string(d.month), dayLook});
    if (!byMonth && core::weekdayOf(d) == 1) periods.push_back({x, core::dayMonthText(d), dayLook});
  }
  placeRow(cr, std::move(periods), out.split + (lower - dayHeight) / 2, w, out.labels);
  return out;
}

}  // namespace

TimelineHeaderLayout timelineHeaderLayout(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr,
                                          double w, double h) {
  return headerLayoutOver(axis, cr, w, h, {0, axis.dayCount});
}

TimelineHeaderLayout timelineHeaderLayout(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr,
                                          double w, double h, TimelineViewport view) {
  TimelineHeaderLayout layout = headerLayoutOver(axis, cr, w, h, columnsFor(axis, view, kLabelReach));
  // Labels outside the view had to be laid out first, since they limit the room of their
  // neighbours. One that merely overlaps an edge is kept.
  std::erase_if(layout.labels, [&](const TimelineHeaderLabel& label) {
    return label.x + label.width < view.left || label.x > view.left + view.width;
  });
  return layout;
}

void TimelineHeaderPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const {
  paintRange(cr, w, {0, w}, h);
}

void TimelineHeaderPainter::paintVisible(const Cairo::RefPtr<Cairo::Context>& cr, TimelineViewport view,
                                         double h) const {
  cr->save();
  // After the shift, strip position view.left falls on the widget's left edge, so paintRange needs
  // no offsets of its own.
  cr->translate(-view.left, 0);
  // A strip narrower than the view still draws its lines across the whole view.
  paintRange(cr, std::max(axis_.dayCount * axis_.dayWidth, view.left + view.width), view, h);
  cr->restore();
}

// Here w is the width of the strip and view the part of it to paint, both in strip coordinates.
void TimelineHeaderPainter::paintRange(const Cairo::RefPtr<Cairo::Context>& cr, double w, TimelineViewport view,
                                       double h) const {
  const AppPalette& p = *axis_.palette;
  const TimelineHeaderLayout layout = timelineHeaderLayout(axis_, cr, w, h, view);
  const double m = layout.split;
  const double thin = hairlineWidth(cr);
  const AppColor faint = p.border.withOpacity(0.6);
  const double right = std::min(w, view.left + view.width);
  // Half a pixel up puts the line inside the last pixel row instead of on the edge, where half of
  // it would be cut off.
  line(cr, view.left, h - 0.5, right, h - 0.5, p.border, thin);
  line(cr, view.left, m, right, m, faint, thin);
  const bool byMonth = axis_.scale == "month";
  const int todayColumn = axis_.todayColumn();
  // Lines have no text reaching sideways, so a reach of 0 is enough here; the labels use their own
  // wider range.
  const ColumnRange columns = columnsFor(axis_, view, 0);
  for (int j = columns.from; j < columns.to; ++j) {
    const core::CalendarDate d = axis_.columnDay(j);
    const double x = j * axis_.dayWidth;
    const bool captioned = byMonth ? d.day == 1 && d.month == 1 : d.day == 1;
    // Unlike the captions, the divider needs a real start of a month or year, and none is drawn on
    // the strip's left edge.
    if (j > 0 && captioned) line(cr, x, 0, x, m, faint, thin);
    const bool period = axis_.scale == "day" || (axis_.scale == "week" && core::weekdayOf(d) == 1) ||
                        (byMonth && d.day == 1);
    if (period) line(cr, x, m, x, h, faint, thin);
    if (axis_.scale == "day" && j == todayColumn) {
      setSource(cr, p.accent);
      // Inset by 2 px on each side, so a 30 px column gets a 26 px box clear of the period lines.
      roundedRect(cr, x + 2, m + 2, axis_.dayWidth - 4, h - m - 4, 4);
      cr->fill();
    }
  }
  // Drawn last, so that today's number is on top of its accent box.
  for (const TimelineHeaderLabel& label : layout.labels) drawClippedLabel(axis_, cr, label.text, label.x, label.y, label.options);
}

void TimelineGridPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const {
  // Takes the larger width, so a strip wider than w is still painted to its last column.
  paintRange(cr, {0, std::max(w, axis_.dayCount * axis_.dayWidth)}, h);
}

void TimelineGridPainter::paintVisible(const Cairo::RefPtr<Cairo::Context>& cr, TimelineViewport view, double h) const {
  cr->save();
  cr->translate(-view.left, 0);
  paintRange(cr, view, h);
  cr->restore();
}

void TimelineGridPainter::paintRange(const Cairo::RefPtr<Cairo::Context>& cr, TimelineViewport view, double h) const {
  const AppPalette& p = *axis_.palette;
  const double thin = hairlineWidth(cr);
  const bool byMonth = axis_.scale == "month";
  const ColumnRange columns = columnsFor(axis_, view, 0);
  for (int j = columns.from; j < columns.to; ++j) {
    const core::CalendarDate d = axis_.columnDay(j);
    const double x = j * axis_.dayWidth;
    // The month scale leaves out the weekend shading.
    if (!byMonth && isWeekend(d)) {
      // The palette's own faint fill: its alpha is part of the colour in both themes.
      setSource(cr, p.softFill);
      cr->rectangle(x, 0, axis_.dayWidth, h);
      cr->fill();
    }
    const bool period = axis_.scale == "day" || (axis_.scale == "week" && core::weekdayOf(d) == 1) ||
                        (byMonth && d.day == 1);
    if (period) line(cr, x, 0, x, h, p.border.withOpacity(0.45), thin);
  }
  // Counted in calendar days, so the line keeps to today's column across a clock change.
  const double x = axis_.todayColumn() * axis_.dayWidth + axis_.dayWidth / 2;
  // Drawn after the loop to lie above the shading and period lines, through the middle of the
  // column: column 3 at 40 px gives x = 140.
  line(cr, x, 0, x, h, status::alert.withOpacity(0.75), 1.5);
}

}  // namespace qv::ui
