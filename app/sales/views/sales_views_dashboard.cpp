/*
 * Builds the whole dashboard page from three watched values: the chosen day, the scope and the
 * report. The controls do not touch other widgets; they set or invalidate those providers, and
 * build reads them again. Until a report exists the page is a header above a spinner or an error
 * notice; after that come the tiles, the chart with its hints, and the lower cards. Most widgets
 * are made anew on each build, but the chart and the page scroller are kept under a key.
 */
#include "app/sales/views/sales_views_dashboard.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <string>
#include <vector>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_dashboard_report.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/views/sales_views_dashboard_cards.h"
#include "app/sales/views/sales_views_dashboard_chart.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_date_picker_rules.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using core::translateText;

namespace {

// Height requested for the chart and hints row in the wide layout; hints that need more scroll
// inside their card.
constexpr int kWideRowHeight = 300;
// The report's width beyond which the chart and the hints share one row.
constexpr int kWideReportWidth = 860;
// Measured without the page padding, like kWideReportWidth, so build adds 2 * kDashboardPadding
// before comparing either with the width of the view.
constexpr int kOneColumnBelow = 340;
constexpr int kHeaderActionsBesideFrom = 860;

// One tile: key looks up the figure in today's figures and in every comparison period, money picks
// the formatter, and label is the source text that is translated when the tile is made.
struct Kpi {
  const char* key;
  const char* label;
  char32_t glyph;
  bool money;
};

Gtk::Widget* card(const std::string& title, Gtk::Widget* body, Gtk::Widget* trailing = nullptr) {
  auto* built = ui::buildDashboardCard(title, body, std::nullopt, trailing);
  // Filling lets a card take the full height its row offers, so the chart and the hints end at the
  // same line in the wide layout.
  built->set_valign(Gtk::ALIGN_FILL);
  return built;
}

// The hourly card's legend: today filled in the accent, yesterday outlined in the muted colour.
Gtk::Widget* chartLegend() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const auto swatch = [row](bool filled, const std::string& label) {
    auto* square = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [filled](const ui::AppPalette& p) {
      return filled ? ui::BoxDecoration{p.accent, ui::status::clear, 0, 2}
                    : ui::BoxDecoration{ui::status::clear, p.muted, 1, 2};
    });
    square->set_size_request(10, 10);
    square->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*square, false, false);
    auto* text = ui::makeText(label, 11.5, 400, "qv-fg-muted");
    text->set_margin_end(6);
    row->pack_start(*text, false, false);
  };
  swatch(true, translateText("Hôm nay"));
  swatch(false, translateText("Hôm qua"));
  return row;
}

Gtk::Widget* stacked(std::vector<Gtk::Widget*> children) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // Aligned to the top, so the shorter of two columns side by side keeps its natural height
  // instead of being stretched.
  column->set_valign(Gtk::ALIGN_START);
  for (auto* child : children) column->pack_start(*child, false, false);
  return column;
}

}  // namespace

// The upper limit is exclusive and the lower one inclusive: 861 gives 4 columns, 860 and 340 give
// 2, 339 gives 1. The wide and oneColumn tests in build follow the same edges and must move with
// them.
int dashboardColumns(int width) {
  if (width > kWideReportWidth) return 4;
  return width >= kOneColumnBelow ? 2 : 1;
}

SalesDashboard::SalesDashboard() { setAccessible(*this, translateText("Tổng quan bán hàng"), AccessibleRole::panel); }

Gtk::Widget* SalesDashboard::build() {
  Scope& at = scope();
  // The handlers below capture this plain pointer, so the scope must outlive the widgets that hold
  // them.
  Scope* held = &at;
  // The result is not used. The call comes first because the next line dereferences the watched
  // day, which must hold a value by then.
  dashboardDay(at);
  const core::CalendarDateTime day = *watch(dashboardDayProvider);
  const std::string scopeChoice = watch(dashboardScopeProvider);
  const DashboardReport load = watch(dashboardReportProvider);
  // One reading of the clock decides both whether the day is today and where the chart ends, so
  // the two agree even around midnight.
  const core::CalendarDateTime now = dashboardNow();
  const bool today = isDashboardToday(day, now);
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  // Before the first report an empty object takes its place, so the header can be built without a
  // special case.
  const Json report = load.report.value_or(Json::object());
  // Both pointers refer to widgets of the previous build. Clearing them first keeps chart() null
  // when the function returns early without a report.
  daySwitcher_ = nullptr;
  chart_ = nullptr;

  // Header: scope choice (when offered), day switcher, reload.
  std::vector<Gtk::Widget*> actions;
  // The choice depends on a flag inside the report, so it cannot appear before the first one has
  // arrived.
  if (isTrue(member(report, "can_all"))) {
    using Choice = ui::SegmentedChoice<std::string>;
    actions.push_back(Gtk::make_managed<Choice>(
        scopeChoice, [held](std::string value) { held->set(dashboardScopeProvider, value); },
        std::vector<Choice::Option>{{"me", ui::glyph::members, translateText("Của tôi")},
                                    {"all", ui::glyph::cardStore, translateText("Cả cửa hàng")}}));
  }
  // The date picker copies this callback and may still be open when the switcher has been
  // replaced. It is therefore bound to the life of this view, not to that of the switcher.
  daySwitcher_ = Gtk::make_managed<DaySwitcher>(
      day, whileAlive(*this, [held](core::CalendarDateTime next) { held->set(dashboardDayProvider, next); }));
  actions.push_back(daySwitcher_);
  auto* reload = ui::makeIconButton(ui::glyph::refresh, 18, translateText("Tải lại"));
  reload->signal_clicked().connect([held] { held->invalidate(dashboardReportProvider); });
  actions.push_back(reload);
  // The time shown for today is the report's own "now", not the clock of this machine; another day
  // shows just its date.
  const std::string subtitleText =
      today ? translateText("Hôm nay · cập nhật ") + jsonTextForm(member(report, "now")) +
                  translateText(" — so sánh tính đến cùng giờ")
            : ui::pickerSummaryText(day.date, std::nullopt);
  auto* subtitle = ui::makeText(subtitleText, 12.5, 400, "qv-fg-muted", true);
  subtitle->set_xalign(0);
  // The scope choice and the day switcher need the room of the title beside them.
  auto* header = ui::buildModuleHeader(ui::glyph::salesDashboard, accent, translateText("Tổng quan bán hàng"),
                                       subtitle, actions, kHeaderActionsBesideFrom);
  header->set_margin_start(kDashboardPadding);
  header->set_margin_end(kDashboardPadding);
  header->set_margin_top(14);
  header->set_margin_bottom(10);

  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->pack_start(*header, false, false);
  // The strip marks a reload over figures that are already on screen; the first load gets the
  // spinner below instead.
  page->pack_start(*ui::buildLoadingStrip(load.loading && load.report.has_value()), false, false);

  if (!load.report) {
    // The notice needs an error and no load in progress, so a retry after a failure goes back to
    // the spinner.
    if (load.error && !load.loading) {
      auto* notice = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được báo cáo"),
                                                           *load.error);
      notice->set_halign(Gtk::ALIGN_CENTER);
      notice->set_valign(Gtk::ALIGN_CENTER);
      page->pack_start(*notice, true, true);
    } else {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(28, 28);
      spinner->set_halign(Gtk::ALIGN_CENTER);
      spinner->set_valign(Gtk::ALIGN_CENTER);
      spinner->start();
      setAccessible(*spinner, translateText("Đang tải"), AccessibleRole::progressBar);
      page->pack_start(*spinner, true, true);
    }
    return page;
  }

  // The view must be 860 + 1 + 32 = 893 wide, which leaves the report 861, the first width at
  // which dashboardColumns gives 4. Likewise two columns need 340 + 32 = 372.
  const bool wide = widthAtLeast(kWideReportWidth + 1 + 2 * kDashboardPadding);
  const bool oneColumn = !widthAtLeast(kOneColumnBelow + 2 * kDashboardPadding);
  const Json& figures = member(report, "today");

  // The four KPI tiles.
  const Kpi kpis[] = {
      {"revenue", "Doanh thu", ui::glyph::cardMoney, true},
      {"orders", "Số đơn", ui::glyph::cardOrder, false},
      {"aov", "Giá trị TB / đơn", ui::glyph::sales, true},
      {"commission", scopeChoice == "all" ? "Hoa hồng (cả cửa hàng)" : "Hoa hồng của tôi", ui::glyph::salesCommission,
       true},
  };
  // Parallel lists: entry i of both belongs to the same period. They are filled once here because
  // every tile reads them.
  std::vector<std::optional<Json>> periods;
  std::vector<std::string> periodLabels;
  for (const char* period : kComparisonPeriods) {
    periods.push_back(comparisonFigures(report, period, today));
    periodLabels.push_back(comparisonPeriodLabel(period, day.date));
  }
  std::vector<Gtk::Widget*> tiles;
  for (const Kpi& kpi : kpis) {
    std::vector<KpiComparison> rows;
    for (std::size_t i = 0; i < periods.size(); ++i) {
      // Stays empty when the period has no figures, so the tile can tell "nothing to compare with"
      // from a real 0.
      std::optional<double> previous;
      if (periods[i]) previous = figureOf(*periods[i], kpi.key);
      rows.push_back({periodLabels[i], previous});
    }
    const Json& value = member(figures, kpi.key);
    const std::string text =
        kpi.money ? formatVnd(value) : formatSalesQuantity(Decimal::fromDouble(figureOf(figures, kpi.key)));
    tiles.push_back(Gtk::make_managed<SalesKpiTile>(kpi.glyph, translateText(kpi.label), text,
                                                    figureOf(figures, kpi.key), rows));
  }
  auto* grid = Gtk::make_managed<ui::TileGrid>(tiles, [](int width) { return dashboardColumns(width); }, 12, 0);

  // Revenue by hour and the hints.
  const Json& hourly = member(report, "hourly");
  // Today ends at the current hour, so at 14:20 this is 14; a past day runs to its last hour, 23.
  const int lastHour = today ? now.time.hour : 23;
  // update() takes no layout, and wide is given only to the constructor, so each layout has its
  // own key and a change of width gets a matching chart. A kept chart skips the constructor, which
  // is why update() must follow to bring in the new figures.
  auto& chart = keyed<HourlyRevenueChart>(wide ? "chart-wide" : "chart-narrow", [&] {
    return Gtk::make_managed<HourlyRevenueChart>(member(hourly, "today"), member(hourly, "yesterday"), lastHour, wide);
  });
  chart.update(member(hourly, "today"), member(hourly, "yesterday"), lastHour);
  chart_ = &chart;
  auto* chartCard = card(translateText("Doanh thu theo giờ"), &chart, chartLegend());
  Gtk::Widget* hints = buildDashboardHints(dashboardHints(report, today));
  // The wide row has a set height, so a long list of hints scrolls there. In the narrow layout the
  // card simply grows with its hints.
  if (wide) {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*hints);
    hints = scroller;
  }
  auto* hintsCard = card(translateText("Gợi ý tối ưu hôm nay"), hints);
  Gtk::Widget* middle = ui::buildTwoPane(chartCard, hintsCard, 3, 2, wide);
  if (wide) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    row->set_size_request(-1, kWideRowHeight);
    chartCard->set_vexpand(true);
    hintsCard->set_vexpand(true);
    row->pack_start(*middle, true, true);
    middle = row;
  }

  // The lower cards.
  auto* channels = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // Channels and payments are measured by revenue, the order states further down by number of
  // orders; the flag picks which.
  channels->pack_start(*buildShareBreakdown(member(report, "channels"), true, accent), false, false);
  channels->pack_start(*ui::buildIndentedDivider(0), false, false);
  channels->pack_start(*buildShareBreakdown(member(report, "payments"), true, accent), false, false);
  std::vector<Gtk::Widget*> left{
      card(translateText("Kênh bán & thanh toán"), channels),
      card(translateText("Tình trạng đơn"), buildShareBreakdown(member(report, "states"), false, accent)),
      card(translateText("Thu tiền"), buildCollectionSummary(figures)),
  };
  std::vector<Gtk::Widget*> right{card(translateText("Sản phẩm bán chạy"),
                                       buildRankedList(member(report, "top_products"), false))};
  // The sellers card depends on the key being present, not on the list having entries; an empty
  // list still gets its card, with the no-data line inside.
  if (report.contains("sellers")) {
    right.push_back(card(translateText("Người bán"), buildRankedList(member(report, "sellers"), true)));
  }
  Gtk::Widget* lower = nullptr;
  // The cards are built once and only placed differently. In one column those of the right side
  // follow all those of the left.
  if (oneColumn) {
    for (auto* c : right) left.push_back(c);
    lower = stacked(left);
  } else {
    auto* row = Gtk::make_managed<ui::FlexRow>(12);
    row->append(*stacked(left), 1);
    row->append(*stacked(right), 1);
    lower = row;
  }

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_margin_start(kDashboardPadding);
  content->set_margin_end(kDashboardPadding);
  content->set_margin_top(6);
  content->set_margin_bottom(28);
  content->pack_start(*grid, false, false);
  content->pack_start(*middle, false, false);
  content->pack_start(*lower, false, false);

  // Kept, so a reload keeps the place the user scrolled to.
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroll", [] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return s;
  });
  // A scrolled window holds a single child, so the content of the last build has to go before the
  // new one is added.
  destroyChildren(scroller);
  scroller.add(*content);
  page->pack_start(scroller, true, true);
  return page;
}

}  // namespace qv::sales
