#include "app/ui_kit/ui_kit_timeline_painters.h"

#include <pangomm/layout.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {
namespace {

// The date a local date-time reads in its own zone.
core::CalendarDate calendarDateOf(const Glib::DateTime& t) {
  return {t.get_year(), t.get_month(), t.get_day_of_month()};
}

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
  return captions[(weekday + 6) % 7];
}

core::CalendarDate TimelineAxis::columnDay(int j) const { return core::addDays(calendarDateOf(start), j); }

int TimelineAxis::todayColumn() const { return core::daysBetween(calendarDateOf(start), calendarDateOf(today)); }

bool TimelineAxis::operator==(const TimelineAxis& o) const {
  return start.compare(o.start) == 0 && today.compare(o.today) == 0 && dayCount == o.dayCount &&
         dayWidth == o.dayWidth && scale == o.scale && palette == o.palette;
}

void drawClippedLabel(const TimelineAxis& axis, const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                      double x, double y, const ClippedLabelOptions& options) {
  auto layout = Pango::Layout::create(cr);
  layout->set_text(text);
  Pango::FontDescription font;
  font.set_family(kTextFontFamily);
  font.set_absolute_size(options.fontSize * PANGO_SCALE);
  if (options.bold) font.set_weight(static_cast<Pango::Weight>(600));
  layout->set_font_description(font);
  layout->set_width(static_cast<int>(options.maxWidth * PANGO_SCALE));
  layout->set_ellipsize(Pango::ELLIPSIZE_END);
  layout->set_single_paragraph_mode(true);
  layout->set_auto_dir(false);
  setSource(cr, options.colour.value_or(axis.palette->muted));
  cr->move_to(x, y);
  layout->show_in_cairo_context(cr);
}

void TimelineHeaderPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const {
  const AppPalette& p = *axis_.palette;
  const double m = h / 2;
  const double thin = hairlineWidth(cr);
  const AppColor faint = p.border.withOpacity(0.6);
  line(cr, 0, h - 0.5, w, h - 0.5, p.border, thin);
  line(cr, 0, m, w, m, faint, thin);
  const bool byMonth = axis_.scale == "month";
  for (int j = 0; j < axis_.dayCount; ++j) {
    const core::CalendarDate d = axis_.columnDay(j);
    const double x = j * axis_.dayWidth;
    const bool captioned = j == 0 || (byMonth ? d.day == 1 && d.month == 1 : d.day == 1);
    if (!captioned) continue;
    if (j > 0) line(cr, x, 0, x, m, faint, thin);
    const std::string caption =
        byMonth ? std::to_string(d.year)
                : translateText("Tháng {month}/{year}",
                                {{"month", std::to_string(d.month)}, {"year", std::to_string(d.year)}});
    drawClippedLabel(axis_, cr, caption, x + 6, 5, {11, 300, true, p.muted});
  }
  const int todayColumn = axis_.todayColumn();
  for (int j = 0; j < axis_.dayCount; ++j) {
    const core::CalendarDate d = axis_.columnDay(j);
    const double x = j * axis_.dayWidth;
    if (axis_.scale == "day") {
      line(cr, x, m, x, h, faint, thin);
      const bool isToday = j == todayColumn;
      if (isToday) {
        setSource(cr, p.accent);
        roundedRect(cr, x + 2, m + 2, axis_.dayWidth - 4, h - m - 4, 4);
        cr->fill();
      }
      const AppColor ink = isToday ? status::white : isWeekend(d) ? p.muted.withOpacity(0.6) : p.muted;
      drawClippedLabel(axis_, cr, std::to_string(d.day), x + 4, m + 2, {10.5, 400, isToday, ink});
      drawClippedLabel(axis_, cr, timelineWeekdayCaption(core::weekdayOf(d)), x + 4, m + 12, {8.5, 400, false, ink});
    } else if (axis_.scale == "week") {
      if (core::weekdayOf(d) != 1) continue;
      line(cr, x, m, x, h, faint, thin);
      drawClippedLabel(axis_, cr, core::dayMonthText(d), x + 5, m + 5, {10.5, 7 * axis_.dayWidth - 6, false, p.muted});
    } else if (byMonth) {
      if (d.day != 1) continue;
      line(cr, x, m, x, h, faint, thin);
      drawClippedLabel(axis_, cr, "Th" + std::to_string(d.month), x + 5, m + 5,
                       {10.5, 28 * axis_.dayWidth, false, p.muted});
    }
  }
}

void TimelineGridPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double, double h) const {
  const AppPalette& p = *axis_.palette;
  const double thin = hairlineWidth(cr);
  const bool byMonth = axis_.scale == "month";
  for (int j = 0; j < axis_.dayCount; ++j) {
    const core::CalendarDate d = axis_.columnDay(j);
    const double x = j * axis_.dayWidth;
    if (!byMonth && isWeekend(d)) {
      AppColor shade = p.softFill;
      shade.a = 0.55;
      setSource(cr, shade);
      cr->rectangle(x, 0, axis_.dayWidth, h);
      cr->fill();
    }
    const bool period = axis_.scale == "day" || (axis_.scale == "week" && core::weekdayOf(d) == 1) ||
                        (byMonth && d.day == 1);
    if (period) line(cr, x, 0, x, h, p.border.withOpacity(0.45), thin);
  }
  // Counted in calendar days, so the line keeps to today's column across a clock change.
  const double x = axis_.todayColumn() * axis_.dayWidth + axis_.dayWidth / 2;
  line(cr, x, 0, x, h, status::alert.withOpacity(0.75), 1.5);
}

}  // namespace qv::ui
