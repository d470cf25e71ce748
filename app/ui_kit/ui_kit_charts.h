// Charts: a line chart of one or more series over a period, with a legend that reads the values
// under the pointer, date labels below and an empty state; its painter; and the open ring gauge of
// a score between 0 and 1.
#pragma once

#include <cairomm/context.h>
#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_painter_area.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

struct ChartSeries {
  std::string key;
  std::string label;
  AppColor colour;
};
using ChartRows = std::shared_ptr<const std::vector<Json>>;

// A row's value for key: a number as it is, other values read as number text; 0 otherwise.
double chartValue(const Json& row, const std::string& key);
// The largest value over all rows and series, never below 0.
double chartMaxValue(const std::vector<Json>& rows, const std::vector<ChartSeries>& series);
// "2026-02-03" reads 03/02, "2026-02" reads 02/2026, anything else as it is.
std::string chartDateLabel(const std::string& date);
// The row nearest to x on an area width wide, held within 0 .. rows - 1.
int chartHoverIndex(double x, double width, int rows);

class SeriesChartPainter {
 public:
  SeriesChartPainter(ChartRows rows, std::vector<ChartSeries> series, double maxValue, std::optional<int> hoverIndex,
                     AppColor gridColor, AppColor hoverLineColor);
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) const;
  bool shouldRepaint(const SeriesChartPainter& old) const;

 private:
  double xOf(int i, double width) const;
  double yOf(double value, double height) const;

  ChartRows rows_;
  std::vector<ChartSeries> series_;
  double maxValue_;
  std::optional<int> hoverIndex_;
  AppColor gridColor_, hoverLineColor_;
};

class ScoreGaugePainter {
 public:
  ScoreGaugePainter(double value, AppColor colour, AppColor trackColour, double strokeWidth)
      : value_(value), colour_(colour), track_(trackColour), stroke_(strokeWidth) {}
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) const;
  double value() const { return value_; }
  bool shouldRepaint(const ScoreGaugePainter& old) const {
    return value_ != old.value_ || !(colour_ == old.colour_) || !(track_ == old.track_);
  }

 private:
  double value_;
  AppColor colour_, track_;
  double stroke_;
};

class SeriesChart : public Gtk::Box {
 public:
  using Formatter = std::function<std::string(const Json&)>;
  SeriesChart(std::vector<Json> rows, std::vector<ChartSeries> series, double height, Formatter valueFormatter);
  // New rows and series; the hovered row stays unless it lies past the new rows.
  void update(std::vector<Json> rows, std::vector<ChartSeries> series);
  std::optional<int> hoverIndex() const { return hoverIndex_; }
  // Hovers the row under x on the chart area (as a pointer there does), or clears it.
  void hoverAt(std::optional<double> x);
  bool empty() const;
  // The legend text of each series, as shown.
  std::vector<std::string> legendTexts() const;

 protected:
  void on_style_updated() override;

 private:
  void rebuild();
  void showHover();
  Gtk::Widget* buildEmptyState();
  SeriesChartPainter painter() const;

  ChartRows rows_;
  std::vector<ChartSeries> series_;
  double height_;
  Formatter format_;
  std::optional<int> hoverIndex_;
  PainterArea<SeriesChartPainter>* area_ = nullptr;
  std::vector<Gtk::Label*> legend_;
  Gtk::Label* hoveredDate_ = nullptr;
};

}  // namespace qv::ui
