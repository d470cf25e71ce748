// The sales section's overview: one day's sales for the seller or the whole store, in KPI tiles
// against three earlier periods, revenue by hour against yesterday, hints and the report's cards.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::sales {

class DaySwitcher;
class HourlyRevenueChart;

// Columns of the KPI tiles for the report's width: 4 above 860 px, 2 from 340 px, else 1.
int dashboardColumns(int width);
// The report body's padding on either side.
inline constexpr int kDashboardPadding = 16;

class SalesDashboard : public View {
 public:
  SalesDashboard();
  // What is shown now (for tests and the tour); null while it is not.
  DaySwitcher* daySwitcher() const { return daySwitcher_; }
  HourlyRevenueChart* chart() const { return chart_; }

 protected:
  Gtk::Widget* build() override;

 private:
  DaySwitcher* daySwitcher_ = nullptr;
  HourlyRevenueChart* chart_ = nullptr;
};

}  // namespace qv::sales
