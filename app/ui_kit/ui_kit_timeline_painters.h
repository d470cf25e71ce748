// The day axis of the project timeline: the header strip (month captions over day, week or month
// ticks) and the grid behind the task rows (weekend shading, period lines, today's red line), both
// drawn over one horizontally scrolled strip of dayCount x dayWidth px, of which they paint only
// the part in view (a years-long strip is wider than a window may be). Columns step by calendar
// days, so a daylight-saving change never shows a wrong date.
#pragma once

#include <cairomm/context.h>
#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// The inputs both painters share.
struct TimelineAxis {
  Glib::DateTime start;  // local midnight of column 0
  int dayCount = 0;
  double dayWidth = 34;
  std::string scale = "day";  // "day", "week" or "month"
  const AppPalette* palette = &AppPalette::light();
  Glib::DateTime today;  // local midnight of today

  // The date of column j: start plus j calendar days.
  core::CalendarDate columnDay(int j) const;
  // The column of today (may lie outside 0 .. dayCount - 1).
  int todayColumn() const;
  bool operator==(const TimelineAxis& other) const;
};

// The part of the strip in view: it starts left px into the strip and is width px wide.
struct TimelineViewport {
  double left = 0;
  double width = 0;
};

struct ClippedLabelOptions {
  double fontSize = 11;
  double maxWidth = 400;
  bool bold = false;
  std::optional<AppColor> colour;  // the palette's muted when absent
};
// One line of text with its top-left corner at (x, y), ending in "…" past maxWidth.
void drawClippedLabel(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                      double x, double y, const ClippedLabelOptions& options = {});

// One label of the header strip as laid out: its text and look, and the rectangle its line takes.
struct TimelineHeaderLabel {
  std::string text;
  ClippedLabelOptions options;
  double x = 0, y = 0, width = 0, height = 0;
};

// Where the header puts things on a width x height strip, measured with cr's fonts. The upper
// band holds the month (or year) captions; the lower band the day number over its weekday, the
// week's first day or the month. A label without room is left out, never cut or overlapped: a
// band's labels when the band is lower than their line, the weekdays when two lines do not fit,
// every day but each Nth when a number is wider than its column, a label wider than the room
// before the next one.
struct TimelineHeaderLayout {
  double split = 0;  // the y where the lower band begins
  std::vector<TimelineHeaderLabel> labels;
};
TimelineHeaderLayout timelineHeaderLayout(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr,
                                          double width, double height);
// The same labels of a width px strip, only those that reach into view (strip coordinates).
TimelineHeaderLayout timelineHeaderLayout(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr,
                                          double width, double height, TimelineViewport view);

class TimelineHeaderPainter {
 public:
  explicit TimelineHeaderPainter(TimelineAxis axis) : axis_(std::move(axis)) {}
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) const;
  // The part of the axis's strip (dayCount x dayWidth) in view, with its left edge at x = 0.
  void paintVisible(const Cairo::RefPtr<Cairo::Context>& cr, TimelineViewport view, double height) const;
  bool shouldRepaint(const TimelineHeaderPainter& old) const { return !(axis_ == old.axis_); }
  const TimelineAxis& axis() const { return axis_; }

 private:
  void paintRange(const Cairo::RefPtr<Cairo::Context>& cr, double stripWidth, TimelineViewport view, double height) const;
  TimelineAxis axis_;
};

class TimelineGridPainter {
 public:
  explicit TimelineGridPainter(TimelineAxis axis) : axis_(std::move(axis)) {}
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) const;
  void paintVisible(const Cairo::RefPtr<Cairo::Context>& cr, TimelineViewport view, double height) const;
  bool shouldRepaint(const TimelineGridPainter& old) const { return !(axis_ == old.axis_); }

 private:
  void paintRange(const Cairo::RefPtr<Cairo::Context>& cr, TimelineViewport view, double height) const;
  TimelineAxis axis_;
};

// "T2" .. "CN" for Monday .. Sunday (not translated).
const char* timelineWeekdayCaption(int isoWeekday);

}  // namespace qv::ui
