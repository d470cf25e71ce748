// The pieces of the sales dashboard's report: the KPI tile with its three comparison rows, the
// share bars, the ranked list, the collection summary, the hints and the day switcher.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/sales/state/sales_dashboard_report.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::sales {

// A comparison row: the period's label, then the change from previous (none: the period is
// missing) to current in a tinted pill.
class PeriodDeltaRow : public Gtk::Box {
 public:
  PeriodDeltaRow(const std::string& label, std::optional<double> previous, double current);
  const ui::PeriodDelta& delta() const { return chip_->delta(); }

 private:
  ui::PeriodDeltaChip* chip_;
};

struct KpiComparison {
  std::string label;  // translated
  std::optional<double> previous;
};
// A bordered tile: glyph and label, the value shrunk to fit, a divider and one row per period.
class SalesKpiTile : public ui::PaintedBox {
 public:
  SalesKpiTile(char32_t glyph, const std::string& label, const std::string& value, double current,
               const std::vector<KpiComparison>& comparisons);
  const std::vector<PeriodDeltaRow*>& rows() const { return rows_; }

 private:
  std::vector<PeriodDeltaRow*> rows_;
};

// Label, value and share of each item, with a bar of its share; "Chưa có đơn" without items.
Gtk::Widget* buildShareBreakdown(const Json& items, bool byRevenue, const ui::AppColor& accent);
// Numbered rows of name, second line ("SL …" or "… đơn") and revenue; "Chưa có dữ liệu" without
// items.
Gtk::Widget* buildRankedList(const Json& items, bool sellers);
// Revenue, collected and uncollected money, with the collected share.
Gtk::Widget* buildCollectionSummary(const Json& today);
// The first six hints, one row each.
Gtk::Widget* buildDashboardHints(const std::vector<DashboardHint>& hints);

// The day shown, between a previous-day and a next-day button (none past today); the day opens
// the day's picker.
class DaySwitcher : public Gtk::Box {
 public:
  DaySwitcher(core::CalendarDateTime day, std::function<void(core::CalendarDateTime)> onChange);
  Gtk::Button& previous() { return *previous_; }
  Gtk::Button& next() { return *next_; }
  Gtk::Widget& dayButton() { return *day_; }
  // The day's picker, as pressing the day opens it.
  void openPicker();

 private:
  core::CalendarDateTime value_;
  std::function<void(core::CalendarDateTime)> onChange_;
  Gtk::Button* previous_ = nullptr;
  Gtk::Button* next_ = nullptr;
  Gtk::Widget* day_ = nullptr;
};
// The day text of the switcher: "Hôm nay" or dd/MM/yyyy.
std::string daySwitcherText(const core::CalendarDateTime& day, const core::CalendarDateTime& now);

}  // namespace qv::sales
