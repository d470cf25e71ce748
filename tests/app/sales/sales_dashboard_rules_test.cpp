// The dashboard's rules without a window: the change texts of the comparison rows, which
// comparison figures go with the day, the period labels, the hints, the shortened names, the
// request, the day steps across daylight-saving changes and the hourly chart's range and sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "app/sales/state/sales_dashboard_report.h"
#include "app/sales/views/sales_views_dashboard.h"
#include "app/sales/views/sales_views_dashboard_chart.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"

namespace qv::sales {
namespace {

using Tone = ui::PeriodDelta::Tone;

// The previous figure is optional, and its two empty forms differ. nullopt is a period that does
// not exist and reads as a dash even against 150000, while 0 is a period without sales, so 150000
// after it reads "Mới" in the good tone. 0 against 0 falls back to the dash.
TEST(DashboardRules, TheComparisonRowsTellTheChangeFromThePreviousFigure) {
  struct Case {
    const char* name;
    std::optional<double> previous;
    double current;
    const char* text;
    Tone tone;
    // Compared with the opposite of delta.negligible. The +0.4 % row has a previous figure and
    // still expects false, because its change is written as "0%".
    bool arrow;
    bool up;
  } cases[] = {
      {"no such period", std::nullopt, 150000, "—", Tone::neutral, false, false},
      {"nothing either day", 0, 0, "—", Tone::neutral, false, false},
      {"nothing before", 0, 150000, "Mới", Tone::good, true, true},
      {"+0.4 %", 100000, 100400, "0%", Tone::neutral, false, false},
      {"+150 %", 100000, 250000, "+150%", Tone::good, true, true},
      {"−12.34 %", 100000, 87660, "\u221212,3%", Tone::bad, true, false},
      {"+12.5 %", 100000, 112500, "+12,5%", Tone::good, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The change is (current − previous) / previous. 87660 after 100000 gives −12.34 %, written
    // with one decimal, a comma and the sign U+2212 rather than a hyphen, so the expected text
    // must carry that same character.
    const ui::PeriodDelta delta = ui::periodDeltaBetween(c.previous, c.current);
    EXPECT_EQ(delta.text, c.text);
    EXPECT_EQ(delta.tone, c.tone);
    EXPECT_EQ(!delta.negligible, c.arrow);
    EXPECT_EQ(delta.up, c.up);
  }
  // The arguments run previous, then current. 0 to 150000 is a good change and takes the success
  // colour; 100 to 80 is a fall and takes the loss colour. Swapping them would turn both results
  // round.
  EXPECT_EQ(ui::periodDeltaColour(ui::periodDeltaBetween(0, 150000), ui::AppPalette::light()), ui::status::success);
  EXPECT_EQ(ui::periodDeltaColour(ui::periodDeltaBetween(100, 80), ui::AppPalette::light()), ui::status::loss);
}

// Wraps one period's block the way the report nests it, under compare and then yesterday. No other
// period is present, which is what lets the same value serve for the lookup of a missing
// last_week.
Json compareWith(Json yesterday) { return Json{{"compare", {{"yesterday", std::move(yesterday)}}}}; }

TEST(DashboardRules, TodayComparesToTheSameHourAndAPastDayToTheWholeDay) {
  // The two figures differ, 100 up to this hour and 400 for the whole day, so the value that comes
  // back tells which block was read.
  const Json both = compareWith({{"to_now", {{"revenue", 100}}}, {"full", {{"revenue", 400}}}});
  EXPECT_EQ(comparisonFigures(both, "yesterday", true)->at("revenue"), 100);
  EXPECT_EQ(comparisonFigures(both, "yesterday", false)->at("revenue"), 400);
  // Without a to_now block even today falls back to the whole day's figures, so a report that has
  // just one of the two still gets a comparison.
  const Json fullOnly = compareWith({{"full", {{"revenue", 400}}}});
  EXPECT_EQ(comparisonFigures(fullOnly, "yesterday", true)->at("revenue"), 400);
  // A missing period, a report without compare and a null report all answer nullopt instead of
  // throwing, so a caller can ask before it knows what the report holds.
  EXPECT_EQ(comparisonFigures(both, "last_week", true), std::nullopt);
  EXPECT_EQ(comparisonFigures(Json::object(), "yesterday", false), std::nullopt);
  EXPECT_EQ(comparisonFigures(Json(nullptr), "yesterday", false), std::nullopt);
}

// A week earlier has the same weekday, so that label is the weekday of the day itself: 31 March
// 2024 is a Sunday. A month earlier keeps the day number unless that month is shorter, when it
// becomes its last day: 31 March gives 29/02 in the leap year 2024 and 28/02 in 2025.
TEST(DashboardRules, ThePeriodLabelsNameTheDaysCompared) {
  struct Case {
    core::CalendarDate day;
    const char* lastWeek;
    const char* lastMonth;
  } cases[] = {
      {{2024, 3, 31}, "Chủ Nhật tuần trước", "Ngày 29/02"},
      {{2025, 3, 31}, "Thứ Hai tuần trước", "Ngày 28/02"},
      {{2025, 1, 15}, "Thứ Tư tuần trước", "Ngày 15/12"},
      {{2025, 5, 31}, "Thứ Bảy tuần trước", "Ngày 30/04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(isoDateText(c.day));
    EXPECT_EQ(comparisonPeriodLabel("yesterday", c.day), "Hôm qua");
    EXPECT_EQ(comparisonPeriodLabel("last_week", c.day), c.lastWeek);
    EXPECT_EQ(comparisonPeriodLabel("last_month", c.day), c.lastMonth);
  }
  // The label has no year, so the step from January back into December of the year before is
  // checked on the date itself. December has a 31st, so the day number stays.
  EXPECT_EQ(sameDayLastMonth({2025, 1, 31}), (core::CalendarDate{2024, 12, 31}));
}

// A report whose figures make every rule hold: revenue 20 % below yesterday, a low order value,
// money not collected, pending orders, two channels, sales by the hour and commission.
Json everyRuleReport() {
  // The figures are chosen to give round results: 800000 against 1000000 is 20 % down, 80000 per
  // order stands against 120000 last week, and POS has 600000 of 800000, which is 75 %. The
  // pending orders come in two entries, one of them with its count as text, to show that both are
  // added up.
  return Json{{"today", {{"revenue", 800000}, {"orders", 10}, {"aov", 80000}, {"unpaid", 50000}, {"commission", 9000}}},
              {"compare",
               {{"yesterday", {{"full", {{"revenue", 1000000}}}}},
                {"last_week", {{"full", {{"orders", 8}, {"aov", 120000}}}}}}},
              {"states", Json::array({{{"key", "pending"}, {"orders", 2}}, {{"key", "pending"}, {"orders", "1"}},
                                      {{"key", "done"}, {"orders", 7}}})},
              {"channels",
               Json::array({{{"label", "POS"}, {"revenue", 600000}}, {{"label", "Web"}, {"revenue", 200000}}})},
              {"hourly", {{"today", Json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300000, 0, 0, 0, 0, 300000})}}}};
}

TEST(DashboardRules, HintsFollowTheRulesInOrderAndTheFirstSixAreShown) {
  // false marks a past day, so the revenue hint compares whole days and leaves out the words
  // "(cùng giờ)".
  const auto hints = dashboardHints(everyRuleReport(), false);
  // An assertion that stops the test, since the loop and the checks below index the hints from 0
  // to 6 and order[] has exactly seven entries.
  ASSERT_EQ(hints.size(), 7u);
  const HintKind order[] = {HintKind::revenueDown, HintKind::lowOrderValue, HintKind::unpaid, HintKind::pendingOrders,
                            HintKind::leadingChannel, HintKind::bestHour, HintKind::commission};
  for (std::size_t i = 0; i < hints.size(); ++i) EXPECT_EQ(hints[i].kind, order[i]) << i;
  EXPECT_EQ(hints[0].text, "Doanh thu đang thấp hơn hôm qua 20% — chủ động gọi lại khách cũ, đẩy sản phẩm bán chạy.");
  EXPECT_EQ(hints[1].text, "Giá trị trung bình / đơn (80.000 ₫) thấp hơn cùng thứ tuần trước (120.000 ₫) — gợi ý "
                           "bán kèm phụ kiện, combo, đơn theo thùng.");
  EXPECT_EQ(hints[2].text, "Còn 50.000 ₫ chưa thu — kiểm tra chuyển khoản / COD trong mục Đơn hàng.");
  // 2 from the first pending entry and "1" from the second make 3; the 7 orders of the done entry
  // stay out.
  EXPECT_EQ(hints[3].text, "3 đơn còn «Chờ xử lý» — xác nhận và xuất kho sớm để giao trong ngày.");
  EXPECT_EQ(hints[4].text, "POS chiếm 75% doanh thu hôm nay.");
  // Equal peaks at 10 and 15: the earlier hour.
  EXPECT_EQ(hints[5].text, "Giờ bán tốt nhất: 10h–11h — bố trí đủ người đứng quầy khung giờ này.");
  EXPECT_EQ(hints[6].text, "Hoa hồng ghi nhận hôm nay: 9.000 ₫.");
  // dashboardHints returns the full list without cutting it. The limit is a constant of its own,
  // so whoever shows the hints has to apply it.
  EXPECT_LT(kShownHints, hints.size()) << "the commission hint is left out";
}

// The limit of 15 % is inclusive on both sides of yesterday's 1000000: 850000 and 1150000 give a
// hint, while 851000 and 1149000, both 14.9 % away, give none.
TEST(DashboardRules, TheRevenueHintStartsAtFifteenPerCentEitherWay) {
  struct Case {
    double today;
    bool isToday;
    std::optional<std::string> text;
  } cases[] = {
      {850000, true,
       "Doanh thu đang thấp hơn hôm qua 15% (cùng giờ) — chủ động gọi lại khách cũ, đẩy sản phẩm bán chạy."},
      {850000, false, "Doanh thu đang thấp hơn hôm qua 15% — chủ động gọi lại khách cũ, đẩy sản phẩm bán chạy."},
      {851000, true, std::nullopt},
      {1149000, true, std::nullopt},
      {1150000, false, "Doanh thu cao hơn hôm qua 15% — giữ nhịp, chú ý tồn kho các mặt hàng bán chạy."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    const Json day{{"revenue", 1000000}};
    // to_now and full hold the same day, so isToday can change the wording of the hint but not the
    // figures it is worked out from.
    const Json report{{"today", {{"revenue", c.today}, {"orders", 1}}},
                      {"compare", {{"yesterday", {{"to_now", day}, {"full", day}}}}}};
    const auto hints = dashboardHints(report, c.isToday);
    std::optional<std::string> revenueHint;
    // The report may raise other hints as well, so the revenue hint is picked by its kind and not
    // by its position. When neither kind is present the optional stays empty, which is what the
    // 14.9 % rows expect.
    for (const auto& h : hints) {
      if (h.kind == HintKind::revenueDown || h.kind == HintKind::revenueUp) revenueHint = h.text;
    }
    EXPECT_EQ(revenueHint, c.text);
  }
}

TEST(DashboardRules, AnEmptyReportHintsOnlyThatNothingWasSold) {
  // Missing figures count as nothing sold. The exact size also shows that no other rule fires on a
  // report without any data.
  const auto hints = dashboardHints(Json::object(), true);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].kind, HintKind::noOrders);
  // POS holds 5 of 5 here, yet no leading-channel hint appears, as there is no second channel to
  // lead. Without compare figures the revenue rule has nothing to measure against either.
  const Json oneChannel{{"today", {{"revenue", 5}, {"orders", 1}}},
                        {"channels", Json::array({{{"label", "POS"}, {"revenue", 5}}})}};
  EXPECT_TRUE(dashboardHints(oneChannel, true).empty());
}

// When the part before the dash also begins the part after it, the first part is dropped: "A — A
// size M" becomes "A size M". "A — B — A" stays whole because B does not begin with A, and extra
// spaces around the dash do not prevent a match.
TEST(DashboardRules, ANameRepeatedBeforeItsVariantShowsTheVariantOnly) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {{"A — A size M", "A size M"},
               {"A — B", "A — B"},
               {"Áo thun  —  Áo thun Trắng / M", "Áo thun Trắng / M"},
               {"Quần jean", "Quần jean"},
               {"A — B — A", "A — B — A"}};
  for (const Case& c : cases) EXPECT_EQ(rankedItemName(c.name), c.shown) << c.name;
}

TEST(DashboardRules, TheRequestAlwaysNamesTheScopeAndAStoreOnlyWhenOneIsChosen) {
  // The objects are compared whole, so a store_id key with a null value would fail too. The
  // brackets around the expected Json keep the macro from splitting it at the commas inside its
  // braces.
  EXPECT_EQ(dashboardRequestParams({2024, 3, 5}, "me", std::nullopt), (Json{{"date", "2024-03-05"}, {"scope", "me"}}));
  EXPECT_EQ(dashboardRequestParams({2024, 12, 31}, "all", std::string("7")),
            (Json{{"date", "2024-12-31"}, {"scope", "all"}, {"store_id", "7"}}));
}

// A local moment under TZ, and the day steps from it.
class BerlinDays : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv returns null for an unset variable, and its pointer may go stale once setenv runs, so
    // the text is copied first.
    const char* tz = std::getenv("TZ");
    if (tz) saved_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes the C library take up the new TZ; TearDown calls it again so that later tests in
    // the process do not stay on Berlin time.
    tzset();
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  // Empty when TZ was not set, so TearDown removes the variable instead of setting it to an empty
  // text.
  std::optional<std::string> saved_;
};

TEST_F(BerlinDays, TheDaySwitcherStepsByCalendarDayAcrossDaylightSavingChanges) {
  const core::TimeZone local = core::TimeZone::local();
  struct Case {
    core::CalendarDate from;
    int step;
    core::CalendarDate to;
  } cases[] = {
      // The 30th of March 2025 has 23 hours, the 26th of October 25.
      {{2025, 3, 31}, -1, {2025, 3, 30}},
      {{2025, 3, 30}, -1, {2025, 3, 29}},
      {{2025, 3, 29}, 1, {2025, 3, 30}},
      {{2025, 10, 26}, 1, {2025, 10, 27}},
      {{2025, 10, 27}, -1, {2025, 10, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(isoDateText(c.from));
    // The day as the holder keeps it: a moment read in local time, with its time of day.
    const core::CalendarDateTime day = local.localDateTimeOf(local.startOfDay(c.from) + 30 * 60 * 1000);
    ASSERT_EQ(day.date, c.from);
    const core::CalendarDateTime next = dashboardDayStep(day, c.step);
    // The step drops the time of day: it starts from 00:30 and ends at 00:00 of the new date.
    EXPECT_EQ(next, (core::CalendarDateTime{c.to, {0, 0}}));
    EXPECT_EQ(dashboardRequestParams(next.date, "me", std::nullopt)["date"], isoDateText(c.to));
  }
}

// The index is the hour, and both ends of the range are shown hours. Revenue in either list widens
// it: a value at 3 moves the start from 6 to 3, and a value of just 1 at 23 moves the end from 22
// to 23.
TEST(HourlyChartRules, TheHoursSpanSixToTwentyTwoWidenedToEveryHourWithRevenue) {
  HourValues none{}, early{}, late{};
  early[3] = 50000;
  late[23] = 1;
  EXPECT_EQ(shownHours(none, none), (HourRange{6, 22}));
  EXPECT_EQ(shownHours(none, early), (HourRange{3, 22}));
  EXPECT_EQ(shownHours(late, none), (HourRange{6, 23}));
  EXPECT_EQ(shownHours(late, early), (HourRange{3, 23}));
  HourValues negative{};
  negative[2] = -5;
  EXPECT_EQ(shownHours(negative, none), (HourRange{6, 22})) << "only revenue above 0 widens the range";
}

// The area is the height minus 50, held between 140 and 600. 230 gives 180, 100 would give 50 and
// is raised to 140, and 2000 would give 1950 and is cut to 600. An unknown height takes the lower
// bound.
TEST(HourlyChartRules, TheBarAreaIsTheHeightLessFiftyWithinItsBounds) {
  struct Case {
    std::optional<int> height;
    int area;
  } cases[] = {{std::nullopt, 140}, {100, 140}, {190, 140}, {230, 180}, {650, 600}, {2000, 600}};
  for (const Case& c : cases) EXPECT_EQ(hourlyBarAreaHeight(c.height), c.area) << c.height.value_or(-1);
}

TEST(HourlyChartRules, TodaysBarsFadeAfterTheLastHourAndTheReadoutNamesBothDays) {
  EXPECT_EQ(todayBarOpacity(15, 14, false), 0.25);
  EXPECT_EQ(todayBarOpacity(15, 14, true), 0.25);
  EXPECT_EQ(todayBarOpacity(14, 14, true), 1.0);
  EXPECT_EQ(todayBarOpacity(9, 23, false), 0.85);
  HourValues today{}, yesterday{};
  today[9] = 400000;
  yesterday[9] = 1250000;
  EXPECT_EQ(hourReadoutText(9, today, yesterday), "9h–10h · Hôm nay 400.000 ₫ · Hôm qua 1.250.000 ₫");
  EXPECT_EQ(hourReadoutText(10, today, yesterday), "10h–11h · Hôm nay 0 ₫ · Hôm qua 0 ₫");
}

TEST(HourlyChartRules, AShortOrBrokenListCountsNothingForTheHoursItLacks) {
  // A number written as text counts, so "2" is 2. Unreadable text, null and the hours past the end
  // of the list are 0, as is a value that is no list at all, so callers can index all 24 hours
  // without checking.
  const HourValues values = hourlyValues(Json::array({1, "2", "x", nullptr}));
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(values[23], 0);
  EXPECT_EQ(hourlyValues(Json("nope"))[0], 0);
}

TEST(DashboardRules, TheTilesStandInFourColumnsAboveEightSixtyTwoFromThreeFortyElseOne) {
  struct Case {
    int width;
    // The widths stand on both sides of each step: 861 is the first with four columns, 860 and 340
    // are the ends of the two-column span, and 339 is the first below it.
    int columns;
  } cases[] = {{1200, 4}, {861, 4}, {860, 2}, {340, 2}, {339, 1}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(dashboardColumns(c.width), c.columns) << c.width;
}

}  // namespace
}  // namespace qv::sales
