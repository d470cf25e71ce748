// Revenue by hour of the chosen day against yesterday's: one column per hour, yesterday's bar
// outlined behind today's filled one, hour labels on even hours and a read-out of the hour under
// the pointer.
#pragma once

#include <gtkmm/box.h>

#include <array>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_charts_columns.h"
#include "app/ui_kit/ui_kit_painter_area.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::sales {

using HourValues = std::array<double, 24>;

// Hours 6 .. 22, widened to every hour with revenue on either day.
struct HourRange {
  int first = 6;
  int last = 22;
  bool operator==(const HourRange&) const = default;
};
HourRange shownHours(const HourValues& today, const HourValues& yesterday);
// The bar area's height: 140 px without a bounded height, else height − 50 held within 140 .. 600.
int hourlyBarAreaHeight(std::optional<int> availableHeight);
// "{hv}h–{p}h · Hôm nay {p2} · Hôm qua {p3}".
std::string hourReadoutText(int hour, const HourValues& today, const HourValues& yesterday);
// The fill's opacity of today's bar: 25 % after the last hour, full when hovered, else 85 %.
double todayBarOpacity(int hour, int lastHour, bool hovered);

class HourlyRevenueChart : public Gtk::Box {
 public:
  // bounded: the chart fills the height it is given (the wide dashboard's row), else its bar area
  // is 140 px high.
  HourlyRevenueChart(const Json& today, const Json& yesterday, int lastHour, bool bounded);
  // New figures; the hovered hour stays.
  void update(const Json& today, const Json& yesterday, int lastHour);

  std::optional<int> hoveredHour() const { return hovered_; }
  HourRange hours() const { return range_; }
  bool empty() const { return empty_; }
  std::string readout() const;
  // The drawing of the columns; null while the chart is empty.
  Gtk::Widget* barArea() const;
  // Hovers the hour under x on the bar area (as the pointer does), or clears it.
  void hoverAt(std::optional<double> x);

 protected:
  void on_style_updated() override;

 private:
  void rebuild();
  void repaint();
  ui::ColumnPairsPainter painter() const;

  HourValues today_{}, yesterday_{};
  int lastHour_ = 23;
  bool bounded_;
  HourRange range_;
  bool empty_ = true;
  std::optional<int> hovered_;
  Gtk::Label* readout_ = nullptr;
  ui::PainterArea<ui::ColumnPairsPainter>* area_ = nullptr;
};

}  // namespace qv::sales
