// The sales dashboard in a real window over a real account and the scripted server: what it asks
// for, the tiles and cards of the answer, the hourly chart under a real pointer, the day's picker,
// a failed load, and its pictures.
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/sales/state/sales_dashboard_report.h"
#include "app/sales/views/sales_views_dashboard.h"
#include "app/sales/views/sales_views_dashboard_cards.h"
#include "app/sales/views/sales_views_dashboard_chart.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "tests/app/sales/sales_views_pos_support.h"

namespace qv::sales {
namespace {

Json success(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// A day's report without the scope choice: revenue at 9 h today and at 3 h and 9 h yesterday.
Json morningReport() {
  Json yesterday = Json::array();
  for (int h = 0; h < 24; ++h) yesterday.push_back(h == 3 ? 50000 : h == 9 ? 1250000 : 0);
  return Json{{"now", "10:15"},
              {"today", {{"revenue", 400000}, {"orders", 2}, {"aov", 200000}, {"paid", 400000}}},
              {"compare", {{"yesterday", {{"to_now", {{"revenue", 1300000}, {"orders", 3}}}}}}},
              {"hourly", {{"today", Json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 400000})}, {"yesterday", yesterday}}}};
}

class DashboardTest : public test::SalesWindowTest {
 protected:
  DashboardTest() : SalesWindowTest(1200, 860) {}
  void SetUp() override {
    SalesWindowTest::SetUp();
    open();
  }

  void answerWith(Json rule) {
    rule["path"] = "/api/v1/app/api-sales";
    rule["action"] = "dashboard";
    if (!rule.contains("status")) rule["status"] = 200;
    fixture_.server.script(Json::array({std::move(rule)}));
  }
  std::vector<Json> dashboardCalls() {
    std::vector<Json> calls;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("action", "") == "dashboard") calls.push_back(request["body"]);
    }
    return calls;
  }
  bool loaded() {
    const DashboardReport load = scope().read(dashboardReportProvider);
    return !load.loading && (load.report || load.error);
  }
  SalesDashboard& showDashboard(int width) {
    auto& dashboard = showAt<SalesDashboard>(width);
    EXPECT_TRUE(waitFor([&] { return loaded() && dashboard.daySwitcher() != nullptr; }));
    settle();
    return dashboard;
  }
  std::string todayIso() { return isoDateText(dashboardNow().date); }
};

TEST_F(DashboardTest, AsksForTodayAndTheSellersOwnSalesThenForTheChosenStoreAndScope) {
  auto& dashboard = showDashboard(1200);
  ASSERT_TRUE(waitFor([&] { return shows("Tổng quan bán hàng") && shows("Doanh thu theo giờ"); }));
  auto calls = dashboardCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value("date", ""), todayIso());
  EXPECT_EQ(calls[0].value("scope", ""), "me");
  EXPECT_FALSE(calls[0].contains("store_id"));
  // The fixture's answer: its figures, a variant shown by its own name and the scope choice.
  EXPECT_TRUE(shows("1.200.000 ₫"));
  EXPECT_TRUE(shows("Áo thun size M"));
  EXPECT_FALSE(shows("Áo thun — Áo thun size M"));
  EXPECT_TRUE(shows("Hôm nay · cập nhật 10:30 — so sánh tính đến cùng giờ"));
  EXPECT_TRUE(shows("Hoa hồng của tôi"));
  EXPECT_TRUE(shows("Cả cửa hàng"));
  EXPECT_FALSE(dashboard.daySwitcher()->next().get_sensitive()) << "no day after today";

  scope().set(posStoreIdProvider, std::string("store-1"));
  ASSERT_TRUE(waitFor([&] { return dashboardCalls().size() == 2 && loaded(); }));
  EXPECT_EQ(dashboardCalls()[1].value("store_id", ""), "store-1");

  // The store's answer drew the choice anew: it is pressed once it is on screen where it stands.
  settle();
  Gtk::Widget* all = nullptr;
  ASSERT_TRUE(waitFor([&] {
    all = qv::test::findByName(&window(), "Cả cửa hàng");
    return all && all->get_mapped() && all->get_allocated_width() > 0;
  }));
  ASSERT_TRUE(qv::test::click(*all));
  ASSERT_TRUE(waitFor([&] { return dashboardCalls().size() == 3 && loaded(); }));
  EXPECT_EQ(dashboardCalls()[2].value("scope", ""), "all");
  EXPECT_TRUE(waitFor([&] { return shows("Hoa hồng (cả cửa hàng)"); }));
}

TEST_F(DashboardTest, WithoutTheChoiceOfferedTheScopeIsStillSent) {
  answerWith({{"body", success(morningReport())}});
  showDashboard(1200);
  ASSERT_TRUE(waitFor([&] { return shows("400.000 ₫"); }));
  EXPECT_FALSE(shows("Cả cửa hàng"));
  EXPECT_FALSE(shows("Của tôi"));
  ASSERT_EQ(dashboardCalls().size(), 1u);
  EXPECT_EQ(dashboardCalls()[0].value("scope", ""), "me");
  // No figures for last week or last month: their rows read "—".
  EXPECT_FALSE(qv::test::findAllByText(&window(), "—").empty());
}

TEST_F(DashboardTest, HoveringAnHourReadsBothDaysAndLeavingClearsIt) {
  answerWith({{"body", success(morningReport())}});
  auto& dashboard = showDashboard(1200);
  HourlyRevenueChart* chart = dashboard.chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->hours(), (HourRange{3, 22})) << "yesterday's revenue at 3 h widens the chart";
  Gtk::Widget* area = chart->barArea();
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(waitFor([&] { return area->get_mapped() && area->get_allocated_width() > 100; }));
  const int columns = 22 - 3 + 1;
  const double column = double(area->get_allocated_width()) / columns;
  ASSERT_TRUE(qv::test::movePointerTo(*area, int((9 - 3 + 0.5) * column), area->get_allocated_height() / 2));
  EXPECT_TRUE(waitFor([&] { return chart->hoveredHour() == 9; }));
  EXPECT_EQ(chart->readout(), "9h–10h · Hôm nay 400.000 ₫ · Hôm qua 1.250.000 ₫");
  EXPECT_TRUE(shows("9h–10h · Hôm nay 400.000 ₫ · Hôm qua 1.250.000 ₫"));

  // A reload keeps the hovered hour and reads its new figures.
  Json again = morningReport();
  again["hourly"]["today"][9] = 450000;
  answerWith({{"body", success(again)}});
  bumpSalesRefresh(scope());
  EXPECT_TRUE(waitFor([&] { return chart->readout() == "9h–10h · Hôm nay 450.000 ₫ · Hôm qua 1.250.000 ₫"; }));
  EXPECT_EQ(dashboard.chart(), chart);

  // The reload drew the columns anew under a pointer that stood still; it moves over them to the
  // next hour first, as a hand does, then out of the chart.
  settle();
  Gtk::Widget* redrawn = chart->barArea();
  ASSERT_NE(redrawn, nullptr);
  ASSERT_TRUE(waitFor([&] { return redrawn->get_mapped() && redrawn->get_allocated_width() > 100; }));
  ASSERT_TRUE(qv::test::movePointerTo(*redrawn, int((10 - 3 + 0.5) * column), redrawn->get_allocated_height() / 2));
  EXPECT_TRUE(waitFor([&] { return chart->hoveredHour() == 10; }));
  ASSERT_TRUE(qv::test::movePointerTo(window(), 2, 2));
  EXPECT_TRUE(waitFor([&] { return !chart->hoveredHour(); }));
  EXPECT_EQ(chart->readout(), "");
}

ui::DatePickerDialog* openDialog() {
  for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
    if (auto* dialog = dynamic_cast<ui::DatePickerDialog*>(top); dialog && dialog->get_visible()) return dialog;
  }
  return nullptr;
}

TEST_F(DashboardTest, TheDaysPickerLooksBackEndsTodayAndItsChoiceIsTheDayShown) {
  auto& dashboard = showDashboard(900);
  ASSERT_TRUE(qv::test::click(dashboard.daySwitcher()->dayButton()));
  ASSERT_TRUE(waitFor([] { return openDialog() != nullptr; }));
  ui::DatePickerDialog* dialog = openDialog();
  EXPECT_NE(qv::test::findByText(dialog, "Xem báo cáo ngày"), nullptr);
  std::vector<std::string> quick;
  for (const auto& choice : dialog->panel().shownQuickChoices()) quick.push_back(choice.label);
  EXPECT_NE(std::find(quick.begin(), quick.end(), "Hôm qua"), quick.end());
  for (const char* forward : {"Ngày mai", "Thứ Sáu này", "Thứ Hai tuần sau", "1 tuần nữa", "Cuối tháng"}) {
    EXPECT_EQ(std::find(quick.begin(), quick.end(), forward), quick.end()) << forward;
  }
  const core::CalendarDate today = dashboardNow().date;
  dialog->panel().selectDay(core::addDays(today, 1));
  EXPECT_EQ(dialog->panel().selectedDate(), today) << "the picker ends today";
  ASSERT_EQ(openDialog(), dialog);

  Gtk::Widget* yesterday = qv::test::findByText(dialog, "Hôm qua");
  ASSERT_NE(yesterday, nullptr);
  ASSERT_TRUE(qv::test::click(*yesterday));
  ASSERT_TRUE(waitFor([] { return openDialog() == nullptr; }));
  const core::CalendarDate before = core::addDays(today, -1);
  EXPECT_EQ(scope().read(dashboardDayProvider), (core::CalendarDateTime{before, {}}));
  ASSERT_TRUE(waitFor([&] { return dashboardCalls().size() == 2 && loaded() && dashboard.daySwitcher(); }));
  EXPECT_EQ(dashboardCalls()[1].value("date", ""), isoDateText(before));
  EXPECT_TRUE(shows(core::dateText(before)));
  EXPECT_TRUE(shows(ui::pickerSummaryText(before, std::nullopt)));

  ASSERT_TRUE(dashboard.daySwitcher()->next().get_sensitive());
  ASSERT_TRUE(qv::test::click(dashboard.daySwitcher()->next()));
  ASSERT_TRUE(waitFor([&] { return dashboardCalls().size() == 3 && loaded() && dashboard.daySwitcher(); }));
  EXPECT_EQ(dashboardCalls()[2].value("date", ""), todayIso());
  EXPECT_FALSE(dashboard.daySwitcher()->next().get_sensitive());
  ASSERT_TRUE(qv::test::click(dashboard.daySwitcher()->previous()));
  ASSERT_TRUE(waitFor([&] { return dashboardCalls().size() == 4; }));
  EXPECT_EQ(dashboardCalls()[3].value("date", ""), isoDateText(before));
}

TEST_F(DashboardTest, AFailedFirstLoadIsToldAndReloadTriesAgain) {
  answerWith(
      {{"status", 422}, {"body", {{"status", "error"}, {"message", "Báo cáo tạm thời không có"}}}, {"times", 1}});
  showDashboard(1200);
  EXPECT_TRUE(waitFor([&] { return shows("Không tải được báo cáo"); }));
  EXPECT_TRUE(waitFor([&] { return qv::test::findByText(&window(), "Báo cáo tạm thời không có") != nullptr; }))
      << scope().read(dashboardReportProvider).error.value_or("no error");
  auto* reload = qv::test::findByName(&window(), "Tải lại");
  ASSERT_NE(reload, nullptr);
  ASSERT_TRUE(qv::test::click(*reload));
  EXPECT_TRUE(waitFor([&] { return shows("Doanh thu theo giờ"); }));
  EXPECT_FALSE(shows("Không tải được báo cáo"));
  EXPECT_EQ(dashboardCalls().size(), 2u);
}

class DashboardPicturesTest : public DashboardTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(DashboardPicturesTest, TheFixturesDayWideAndNarrow) {
  const std::string theme = GetParam() == ui::Brightness::dark ? "dark" : "light";
  ui::installAppTheme(GetParam());
  auto& dashboard = showDashboard(1200);
  ASSERT_TRUE(waitFor([&] { return shows("Doanh thu theo giờ"); }));
  screenshot("dashboard-1200-" + theme);
  if (GetParam() == ui::Brightness::light) {
    ASSERT_TRUE(sizeTo(dashboard, 700));
    ASSERT_TRUE(waitFor([&] { return shows("Doanh thu theo giờ"); }));
    screenshot("dashboard-700-light");
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, DashboardPicturesTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::sales
