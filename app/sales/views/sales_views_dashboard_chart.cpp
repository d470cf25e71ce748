/*
 * Shows one day's revenue per hour beside the day before and lets the pointer pick an hour to read
 * out. New figures enter through update, which settles the hour range and the empty state before
 * rebuild replaces the child widgets. From then on a hover changes only the read-out text and the
 * painter, both through repaint. The painter is a snapshot of figures, hover and palette colours,
 * so a change in one of these needs a new painter. readout_ and area_ are null while the day is
 * empty, and the pointer code relies on that.
 */
#include "app/sales/views/sales_views_dashboard_chart.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <vector>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_dashboard_report.h"
#include "app/sales/state/sales_format.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::sales {

using core::translateText;

namespace {

// Read-out above and hour labels below: together the 50 px the bar area leaves of the height.
constexpr int kReadoutHeight = 22;
constexpr int kLabelsHeight = 28;
// Also the lower bound of the bounded chart and the height of the empty state, so an empty day
// takes no less room than the smallest bar area.
constexpr int kUnboundedBarArea = 140;
constexpr int kMaxBarArea = 600;

double at(const HourValues& values, int hour) { return values[static_cast<std::size_t>(hour)]; }

}  // namespace

// The range starts at 6 .. 22 and can only grow: sales at 3h give 3 .. 22, sales at 10h change
// nothing. Zero or negative hours don't widen it.
HourRange shownHours(const HourValues& today, const HourValues& yesterday) {
  HourRange range;
  for (int h = 0; h < 24; ++h) {
    if (at(today, h) > 0 || at(yesterday, h) > 0) {
      range.first = std::min(range.first, h);
      range.last = std::max(range.last, h);
    }
  }
  return range;
}

// With 400 px available the bars get 350; 100 px would leave 50 and is raised to 140, 900 px would
// leave 850 and is cut to 600.
int hourlyBarAreaHeight(std::optional<int> availableHeight) {
  if (!availableHeight) return kUnboundedBarArea;
  return std::clamp(*availableHeight - (kReadoutHeight + kLabelsHeight), kUnboundedBarArea, kMaxBarArea);
}

std::string hourReadoutText(int hour, const HourValues& today, const HourValues& yesterday) {
  return translateText("{hv}h–{p}h · Hôm nay {p2} · Hôm qua {p3}",
                       {{"hv", std::to_string(hour)},
                        {"p", std::to_string(hour + 1)},
                        {"p2", formatVnd(Json(at(today, hour)))},
                        {"p3", formatVnd(Json(at(yesterday, hour)))}});
}

// The last hour is tested first, so a later hour stays at 0.25 even under the pointer.
double todayBarOpacity(int hour, int lastHour, bool hovered) {
  if (hour > lastHour) return 0.25;
  return hovered ? 1.0 : 0.85;
}

// bounded_ is set before update runs, since the rebuild inside it packs the widgets by that flag.
HourlyRevenueChart::HourlyRevenueChart(const Json& today, const Json& yesterday, int lastHour, bool bounded)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), bounded_(bounded) {
  setAccessible(*this, translateText("Doanh thu theo giờ"), AccessibleRole::chart);
  update(today, yesterday, lastHour);
}

void HourlyRevenueChart::update(const Json& today, const Json& yesterday, int lastHour) {
  today_ = hourlyValues(today);
  yesterday_ = hourlyValues(yesterday);
  lastHour_ = std::clamp(lastHour, 0, 23);
  range_ = shownHours(today_, yesterday_);
  double max = 0;
  // Hours outside the range hold nothing above zero, so this is the peak of both whole days
  // whenever there is revenue.
  for (int h = range_.first; h <= range_.last; ++h) max = std::max({max, at(today_, h), at(yesterday_, h)});
  empty_ = max <= 0;
  rebuild();
  // Widgets made by rebuild start hidden in GTK 3, so each update has to show them again.
  show_all();
}

std::string HourlyRevenueChart::readout() const { return readout_ ? std::string(readout_->get_text()) : ""; }

Gtk::Widget* HourlyRevenueChart::barArea() const { return area_; }

ui::ColumnPairsPainter HourlyRevenueChart::painter() const {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  std::vector<ui::ColumnPair> columns;
  double max = 0;
  for (int h = range_.first; h <= range_.last; ++h) {
    columns.push_back({at(yesterday_, h), at(today_, h), todayBarOpacity(h, lastHour_, hovered_ == h)});
    max = std::max({max, at(today_, h), at(yesterday_, h)});
  }
  // Columns count from the first shown hour: with a range of 6 .. 22, hovering 9h marks column 3.
  std::optional<int> hoveredColumn;
  if (hovered_) hoveredColumn = *hovered_ - range_.first;
  ui::ColumnPairLooks looks{0.9, 0.7, p.muted, p.accent, p.accent.withOpacity(0.06), p.border};
  return ui::ColumnPairsPainter(std::move(columns), max, hoveredColumn, looks,
                                bounded_ ? kMaxBarArea : kUnboundedBarArea);
}

void HourlyRevenueChart::rebuild() {
  destroyChildren(*this);
  // The old children are gone at this point; clearing both pointers keeps hoverAt, repaint and
  // readout off destroyed widgets when the empty branch returns early.
  readout_ = nullptr;
  area_ = nullptr;
  if (empty_) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box->set_size_request(-1, kUnboundedBarArea);
    auto* text = ui::makeText(translateText("Chưa có doanh thu trong ngày"), 12.5, 400, "qv-fg-muted", true);
    text->set_xalign(0.5);
    box->pack_start(*text, true, true);
    pack_start(*box, bounded_, bounded_);
    return;
  }
  readout_ = ui::makeText({}, 12, 600, {}, true);
  readout_->set_size_request(-1, kReadoutHeight);
  readout_->set_xalign(0);
  readout_->set_valign(Gtk::ALIGN_START);
  pack_start(*readout_, false, false);

  auto* pointer = Gtk::make_managed<Gtk::EventBox>();
  // The event box takes the pointer events in front of the drawing, so the handlers below see
  // them.
  pointer->set_above_child(true);
  pointer->add_events(Gdk::POINTER_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  area_ = Gtk::make_managed<ui::PainterArea<ui::ColumnPairsPainter>>(painter(), -1, kUnboundedBarArea + 1);
  pointer->add(*area_);
  pointer->signal_motion_notify_event().connect([this](GdkEventMotion* e) {
    hoverAt(e->x);
    return true;
  });
  pointer->signal_enter_notify_event().connect([this](GdkEventCrossing* e) {
    hoverAt(e->x);
    return false;
  });
  pointer->signal_leave_notify_event().connect([this](GdkEventCrossing* e) {
    // Moving into a child window also raises a leave event, marked inferior; the pointer is still
    // over the chart then, so the hover stays.
    if (e->detail != GDK_NOTIFY_INFERIOR) hoverAt(std::nullopt);
    return false;
  });
  pack_start(*pointer, bounded_, bounded_);

  auto* labels = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Equal widths keep each label under its column. Odd hours get an empty label rather than none,
  // because a missing one would shift the rest.
  labels->set_homogeneous(true);
  labels->set_size_request(-1, kLabelsHeight);
  for (int h = range_.first; h <= range_.last; ++h) {
    auto* label = ui::makeText(h % 2 == 0 ? std::to_string(h) + "h" : std::string(), 10.5, 400, "qv-fg-muted");
    label->set_xalign(0.5);
    label->set_valign(Gtk::ALIGN_CENTER);
    // Narrow columns share their room: the labels never widen the chart.
    label->set_size_request(1, -1);
    labels->pack_start(*label, true, true);
  }
  pack_start(*labels, false, false);
  // Carries a hover kept from before the update into the new read-out label.
  repaint();
}

void HourlyRevenueChart::hoverAt(std::optional<double> x) {
  if (!area_) return;
  std::optional<int> next;
  if (x) {
    if (auto column = ui::columnUnder(*x, area_->get_allocated_width(), range_.last - range_.first + 1)) {
      next = range_.first + *column;
    }
  }
  // Motion within one column ends here, so a new painter is made only when the hour changes.
  if (next == hovered_) return;
  hovered_ = next;
  repaint();
}

void HourlyRevenueChart::repaint() {
  if (!area_) return;
  // A new report may leave the hovered hour out of the range: it then reads nothing.
  const bool shown = hovered_ && *hovered_ >= range_.first && *hovered_ <= range_.last;
  readout_->set_text(shown ? hourReadoutText(*hovered_, today_, yesterday_) : std::string());
  area_->setPainter(painter());
}

void HourlyRevenueChart::on_style_updated() {
  Gtk::Box::on_style_updated();
  // The painter holds colours already read from the palette, so a theme change needs a fresh one
  // and not just a redraw.
  if (area_) {
    area_->setPainter(painter());
    area_->queue_draw();
  }
}

}  // namespace qv::sales
