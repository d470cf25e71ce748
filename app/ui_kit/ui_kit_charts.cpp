#include "app/ui_kit/ui_kit_charts.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/core/core_desktop_numbers.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::ui {
namespace {

constexpr double kLegendHeight = 20;
// Legend, axis row and the two 6 px gaps around the chart area.
constexpr double kAreaInset = 46;

double degrees(double d) { return d * M_PI / 180; }

std::string dateOf(const Json& row) {
  const Json date = row.is_object() ? row.value("date", Json()) : Json();
  return chartDateLabel(date.is_string() ? date.get<std::string>() : date.is_null() ? std::string() : date.dump());
}

}  // namespace

double chartValue(const Json& row, const std::string& key) {
  if (!row.is_object()) return 0;
  auto it = row.find(key);
  return it == row.end() ? 0 : core::toNumber(*it).real();
}

double chartMaxValue(const std::vector<Json>& rows, const std::vector<ChartSeries>& series) {
  double max = 0;
  for (const Json& row : rows) {
    for (const auto& s : series) max = std::max(max, chartValue(row, s.key));
  }
  return max;
}

std::string chartDateLabel(const std::string& date) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t dash = date.find('-', from);
    parts.push_back(date.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
    if (dash == std::string::npos) break;
    from = dash + 1;
  }
  if (parts.size() == 3) return parts[2] + "/" + parts[1];
  if (parts.size() == 2) return parts[1] + "/" + parts[0];
  return date;
}

int chartHoverIndex(double x, double width, int rows) {
  if (rows <= 1 || width <= 0) return 0;
  const int nearest = static_cast<int>(std::lround(x / width * (rows - 1)));
  return std::clamp(nearest, 0, rows - 1);
}

SeriesChartPainter::SeriesChartPainter(ChartRows rows, std::vector<ChartSeries> series, double maxValue,
                                       std::optional<int> hoverIndex, AppColor gridColor, AppColor hoverLineColor)
    : rows_(std::move(rows)),
      series_(std::move(series)),
      maxValue_(maxValue),
      hoverIndex_(hoverIndex),
      gridColor_(gridColor),
      hoverLineColor_(hoverLineColor) {}

bool SeriesChartPainter::shouldRepaint(const SeriesChartPainter& old) const {
  return rows_ != old.rows_ || hoverIndex_ != old.hoverIndex_ || maxValue_ != old.maxValue_;
}

double SeriesChartPainter::xOf(int i, double w) const {
  const int n = static_cast<int>(rows_->size());
  return n == 1 ? w / 2 : i * w / (n - 1);
}

double SeriesChartPainter::yOf(double v, double h) const { return h - v / maxValue_ * (h - 6) - 3; }

void SeriesChartPainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const {
  setSource(cr, gridColor_);
  cr->set_line_width(1);
  for (double y : {0.0, h / 3, 2 * h / 3, h}) {
    cr->move_to(0, y);
    cr->line_to(w, y);
  }
  cr->stroke();
  const auto& rows = *rows_;
  const int n = static_cast<int>(rows.size());
  if (n == 0 || maxValue_ <= 0) return;
  if (n >= 2) {
    for (const auto& s : series_) {
      cr->move_to(xOf(0, w), h);
      for (int i = 0; i < n; ++i) cr->line_to(xOf(i, w), yOf(chartValue(rows[i], s.key), h));
      cr->line_to(xOf(n - 1, w), h);
      cr->close_path();
      auto gradient = Cairo::LinearGradient::create(0, 0, 0, h);
      gradient->add_color_stop_rgba(0, s.colour.r, s.colour.g, s.colour.b, 0.16);
      gradient->add_color_stop_rgba(1, s.colour.r, s.colour.g, s.colour.b, 0);
      cr->set_source(gradient);
      cr->fill();
      for (int i = 0; i < n; ++i) {
        const double x = xOf(i, w), y = yOf(chartValue(rows[i], s.key), h);
        if (i == 0) {
          cr->move_to(x, y);
        } else {
          cr->line_to(x, y);
        }
      }
      setSource(cr, s.colour);
      cr->set_line_width(2);
      cr->set_line_join(Cairo::LINE_JOIN_ROUND);
      cr->stroke();
    }
  }
  if (!hoverIndex_ || *hoverIndex_ < 0 || *hoverIndex_ >= n) return;
  const double xh = xOf(*hoverIndex_, w);
  setSource(cr, hoverLineColor_.withOpacity(0.5));
  cr->set_line_width(hairlineWidth(cr));
  cr->move_to(xh, 0);
  cr->line_to(xh, h);
  cr->stroke();
  for (const auto& s : series_) {
    const double y = yOf(chartValue(rows[*hoverIndex_], s.key), h);
    cr->arc(xh, y, 4.5, 0, 2 * M_PI);
    setSource(cr, status::white);
    cr->fill_preserve();
    setSource(cr, s.colour);
    cr->set_line_width(2);
    cr->stroke();
  }
}

void ScoreGaugePainter::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const {
  const double s = stroke_;
  const double rx = (w - s) / 2, ry = (h - s) / 2;
  if (rx <= 0 || ry <= 0) return;
  auto arc = [&](double sweepDegrees, const AppColor& colour) {
    cr->save();
    cr->translate(w / 2, h / 2);
    cr->scale(rx, ry);
    cr->arc(0, 0, 1, degrees(135), degrees(135 + sweepDegrees));
    cr->restore();
    setSource(cr, colour);
    cr->set_line_width(s);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->stroke();
  };
  arc(270, track_);
  if (value_ > 0) arc(270 * std::clamp(value_, 0.0, 1.0), colour_);
}

SeriesChart::SeriesChart(std::vector<Json> rows, std::vector<ChartSeries> series, double height, Formatter valueFormatter)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      rows_(std::make_shared<const std::vector<Json>>(std::move(rows))),
      series_(std::move(series)),
      height_(height),
      format_(std::move(valueFormatter)) {
  setAccessible(*this, {}, AccessibleRole::chart);
  rebuild();
}

void SeriesChart::update(std::vector<Json> rows, std::vector<ChartSeries> series) {
  rows_ = std::make_shared<const std::vector<Json>>(std::move(rows));
  series_ = std::move(series);
  // A hovered row past the new rows has nothing left to show.
  if (hoverIndex_ && *hoverIndex_ >= static_cast<int>(rows_->size())) hoverIndex_.reset();
  rebuild();
  show_all();
}

bool SeriesChart::empty() const { return rows_->empty() || chartMaxValue(*rows_, series_) == 0; }

SeriesChartPainter SeriesChart::painter() const {
  const AppPalette& p = AppPalette::of(*this);
  return SeriesChartPainter(rows_, series_, chartMaxValue(*rows_, series_), hoverIndex_, p.border, p.muted);
}

Gtk::Widget* SeriesChart::buildEmptyState() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_size_request(-1, static_cast<int>(height_));
  box->set_valign(Gtk::ALIGN_FILL);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  inner->set_valign(Gtk::ALIGN_CENTER);
  auto* icon = makeIcon(glyph::chart, 28, "qv-fg-muted");
  icon->set_opacity(0.5);
  inner->pack_start(*icon, false, false);
  auto* text = makeText(translateText("Chưa có số liệu trong kỳ"), 12.5, 400, "qv-fg-muted", true);
  text->set_xalign(0.5);
  inner->pack_start(*text, false, false);
  box->pack_start(*inner, true, true);
  return box;
}

void SeriesChart::rebuild() {
  destroyChildren(*this);
  legend_.clear();
  area_ = nullptr;
  hoveredDate_ = nullptr;
  if (empty()) {
    pack_start(*buildEmptyState(), true, true);
    return;
  }
  auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  legend->set_size_request(-1, static_cast<int>(kLegendHeight));
  for (const auto& s : series_) {
    auto* bar = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [c = s.colour](const AppPalette&) {
      return BoxDecoration{c, status::clear, 0, 0};
    });
    bar->set_size_request(10, 3);
    bar->set_valign(Gtk::ALIGN_CENTER);
    bar->set_margin_end(5);
    legend->pack_start(*bar, false, false);
    auto* label = makeText(s.label, 11.5, 400, "qv-fg-muted", true);
    label->set_margin_end(14);
    label->set_valign(Gtk::ALIGN_CENTER);
    legend->pack_start(*label, false, false);
    legend_.push_back(label);
  }
  hoveredDate_ = makeText({}, 11.5, 600, {}, true);
  hoveredDate_->set_valign(Gtk::ALIGN_CENTER);
  legend->pack_end(*hoveredDate_, false, false);
  pack_start(*legend, false, false);

  auto* pointer = Gtk::make_managed<Gtk::EventBox>();
  pointer->set_above_child(true);
  pointer->add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::LEAVE_NOTIFY_MASK);
  area_ = Gtk::make_managed<PainterArea<SeriesChartPainter>>(painter(), -1,
                                                             static_cast<int>(std::max(0.0, height_ - kAreaInset)));
  pointer->add(*area_);
  pointer->set_margin_top(6);
  pointer->set_margin_bottom(6);
  pointer->signal_motion_notify_event().connect([this](GdkEventMotion* e) {
    hoverAt(e->x);
    return true;
  });
  pointer->signal_button_press_event().connect([this](GdkEventButton* e) {
    hoverAt(e->x);
    return true;
  });
  pointer->signal_leave_notify_event().connect([this](GdkEventCrossing* e) {
    if (e->detail != GDK_NOTIFY_INFERIOR) hoverAt(std::nullopt);
    return false;
  });
  pack_start(*pointer, false, false);

  auto* axis = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  const auto& rows = *rows_;
  const std::size_t n = rows.size();
  auto* first = makeText(dateOf(rows.front()), 10.5, 400, "qv-fg-muted", true);
  axis->pack_start(*first, true, true);
  if (n >= 3) {
    auto* middle = makeText(dateOf(rows[n / 2]), 10.5, 400, "qv-fg-muted", true);
    middle->set_xalign(0.5);
    axis->pack_start(*middle, true, true);
  }
  auto* last = makeText(dateOf(rows.back()), 10.5, 400, "qv-fg-muted", true);
  last->set_xalign(1);
  axis->pack_start(*last, true, true);
  pack_start(*axis, false, false);
  showHover();
}

void SeriesChart::hoverAt(std::optional<double> x) {
  if (!area_) return;
  std::optional<int> next;
  if (x) next = chartHoverIndex(*x, area_->get_allocated_width(), static_cast<int>(rows_->size()));
  if (next == hoverIndex_) return;
  hoverIndex_ = next;
  showHover();
}

void SeriesChart::showHover() {
  if (!area_) return;
  const Json* row = hoverIndex_ ? &(*rows_)[*hoverIndex_] : nullptr;
  for (std::size_t i = 0; i < series_.size(); ++i) {
    std::string text = series_[i].label;
    if (row) {
      const Json raw = row->is_object() ? row->value(series_[i].key, Json()) : Json();
      text += ": " + (format_ ? format_(raw) : raw.dump());
    }
    legend_[i]->set_text(text);
  }
  hoveredDate_->set_text(row ? dateOf(*row) : std::string());
  area_->setPainter(painter());
}

void SeriesChart::on_style_updated() {
  Gtk::Box::on_style_updated();
  if (area_) {
    // A theme switch brings new grid colours, which the repaint rule does not compare.
    area_->setPainter(painter());
    area_->queue_draw();
  }
}

std::vector<std::string> SeriesChart::legendTexts() const {
  std::vector<std::string> texts;
  for (auto* label : legend_) texts.push_back(label->get_text());
  return texts;
}

}  // namespace qv::ui
