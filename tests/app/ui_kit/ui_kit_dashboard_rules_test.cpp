// The number, colour, map, comparison, pager and grid rules of the dashboard widgets, the chart's
// value and date rules, and the calendar days of the timeline axis (across clock changes).
#include <gtest/gtest.h>

#include <cmath>

#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_timeline_painters.h"

namespace qv::ui {
namespace {

using Tone = PeriodDelta::Tone;

TEST(PeriodDeltaTest, ReadsTheChangeWithOneDecimalBelowAHundredAndTheMinusSign) {
  // The arrow follows the sign of the change and the tone follows its meaning. With lowerIsBetter
  // a change of -3 is good but still points down.
  struct Case {
    double delta;
    bool lowerIsBetter;
    const char* text;
    Tone tone;
    bool arrowUp;
  };
  // Changes smaller than 0.5 either way read "0%" and are neutral. The choice of decimals goes by
  // the unrounded value: 99.96 is below 100 and becomes "+100,0%", while 100 itself becomes
  // "+100%". Halves round away from zero, so -150.5 gives 151 behind the minus sign U+2212.
  const Case cases[] = {
      {0.49, false, "0%", Tone::neutral, false},     {-0.49, false, "0%", Tone::neutral, false},
      {0.5, false, "+0,5%", Tone::good, true},       {-0.5, false, "\u22120,5%", Tone::bad, false},
      {12.34, false, "+12,3%", Tone::good, true},    {250.4, false, "+250%", Tone::good, true},
      {100, false, "+100%", Tone::good, true},       {99.96, false, "+100,0%", Tone::good, true},
      {-3, true, "\u22123,0%", Tone::good, false},   {-3, false, "\u22123,0%", Tone::bad, false},
      {8, true, "+8,0%", Tone::bad, true},           {-150.5, false, "\u2212151%", Tone::bad, false},
  };
  for (const Case& c : cases) {
    const PeriodDelta d = periodDelta(c.delta, c.lowerIsBetter);
    EXPECT_EQ(d.text, c.text) << c.delta;
    EXPECT_EQ(d.tone, c.tone) << c.delta;
    EXPECT_EQ(d.negligible, c.tone == Tone::neutral) << c.delta;
    EXPECT_EQ(d.up, c.arrowUp) << c.delta;
  }
  // A neutral change takes the muted colour of the palette passed in; good and bad take the fixed
  // status colours.
  EXPECT_EQ(periodDeltaColour(periodDelta(0.2, false), AppPalette::dark()), AppPalette::dark().muted);
  EXPECT_EQ(periodDeltaColour(periodDelta(5, false), AppPalette::light()), status::success);
  EXPECT_EQ(periodDeltaColour(periodDelta(5, true), AppPalette::light()), status::loss);
}

TEST(DashboardFormatTest, IntegersAreRoundedAndGroupedWithFullStops) {
  // Halves round away from zero, 1234.5 to 1.235 and -2.5 to -3, the latter with a plain hyphen
  // unlike the period deltas. Number texts may have spaces around them; null and texts that are no
  // number read as 0.
  const std::pair<Json, const char*> cases[] = {
      {1234567, "1.234.567"}, {0, "0"},   {1234.5, "1.235"}, {" 42 ", "42"}, {"abc", "0"},
      {Json(), "0"},          {-2.5, "-3"}, {999.4, "999"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatInteger(value), text) << value.dump();
}

TEST(DashboardFormatTest, OnlySixHexDigitsGiveAColourElseSlate) {
  // Leading "#" signs are dropped, even two of them, and exactly six hex digits must remain. The
  // three-digit and eight-digit forms fall back to slate, and the JSON number 123456 is read by
  // its digits.
  const std::pair<Json, const char*> cases[] = {
      {"#1d5bff", "#1D5BFF"}, {"1D5BFF", "#1D5BFF"}, {"##1d5bff", "#1D5BFF"}, {"#abc", "#64748B"},
      {Json(), "#64748B"},    {"#1d5bfg", "#64748B"}, {"#1d5bff80", "#64748B"}, {123456, "#123456"},
  };
  for (const auto& [value, hex] : cases) EXPECT_EQ(colorFromHex(value).hex(), hex) << value.dump();
}

TEST(DashboardFormatTest, JsonMapsAcceptNothingOrAMapAndRejectTheRest) {
  // Null counts as an empty map, so absent data needs no special case. An array, a text or a
  // number throws type_error instead of passing as empty.
  EXPECT_EQ(asJsonMap(Json()), Json::object());
  EXPECT_EQ(asJsonMap(Json{{"delta_spend", 3.5}}).at("delta_spend"), 3.5);
  for (const Json& wrong : {Json::array({1}), Json("x"), Json(4)}) {
    EXPECT_THROW(asJsonMap(wrong), Json::type_error) << wrong.dump();
  }
}

TEST(DashboardFormatTest, PagerRangeCountsRowsOfTheCurrentPage) {
  // Page 3 with 20 rows a page starts at 2 * 20 + 1 = 41 and would end at 60, but is cut to the 45
  // rows there are.
  EXPECT_EQ(pagerRangeText(3, 45, 20), "41\u201345 / 45");
  EXPECT_EQ(pagerRangeText(1, 45, 20), "1\u201320 / 45");
  // The page count rounds up: 45 / 20 is 2.25 and gives 3, an exact 40 gives 2, and no rows give 0
  // pages.
  EXPECT_EQ(pagerPages(45, 20), 3);
  EXPECT_EQ(pagerPages(40, 20), 2);
  EXPECT_EQ(pagerPages(0, 20), 0);
  EXPECT_EQ(pagerPages(5, 0), 5);  // a page size below 1 counts as 1
}

TEST(DashboardFormatTest, TileGridFitsColumnsByTheMinimumWidthAndTheTileCount) {
  struct Case {
    double width, minWidth;
    int tiles, columns;
  };
  // The gaps of 12 px count as well: at 1000 px five tiles need 5 * 160 + 4 * 12 = 848, while six
  // would need 1020. There are never more columns than tiles, as in the first case, nor fewer than
  // one, even where the width is below the minimum.
  const Case cases[] = {{1000, 160, 3, 3}, {300, 160, 3, 1}, {1000, 160, 8, 5}, {100, 160, 2, 1}, {344, 160, 4, 2}};
  for (const Case& c : cases) EXPECT_EQ(tileGridColumns(c.width, c.minWidth, c.tiles), c.columns) << c.width;
  EXPECT_DOUBLE_EQ(tileGridTileWidth(1000, 3), (1000 - 24) / 3.0);
  EXPECT_DOUBLE_EQ(tileGridTileWidth(300, 1), 300);
  // The limit belongs to the wide side: 860 px is already enough for two panes.
  EXPECT_FALSE(twoPaneSideBySide(859));
  EXPECT_TRUE(twoPaneSideBySide(860));
}

TEST(DashboardFormatTest, GridColumnsFitTheTilesWithinTwoAndTheMaximum) {
  struct Case {
    double width, tileWidth;
    int max, columns;
  };
  // Whole tiles per width, held between 2 and the maximum: 1000 / 230 gives 4, 3000 / 230 gives 13
  // and is cut to 8, and 100 / 170 gives 0 and is raised to 2.
  const Case cases[] = {{300, 230, 8, 2}, {1000, 230, 8, 4}, {3000, 230, 8, 8}, {1920, 170, 10, 10}, {100, 170, 10, 2}};
  for (const Case& c : cases) EXPECT_EQ(gridColumnCount(c.width, c.tileWidth, c.max), c.columns) << c.width;
  EXPECT_EQ(gridColumnCount(3000, 230), 8) << "8 at most unless told";
}

TEST(DashboardFormatTest, SharesAreWholePercentsAndNothingForAZeroTotal) {
  EXPECT_EQ(shareText(1, 3), "33%");
  EXPECT_EQ(shareText(1, 8), "13%");  // 12.5 rounds away from zero
  // A total of 0 gives an empty text instead of a division by zero, so a caller can simply leave
  // the share out.
  EXPECT_EQ(shareText(0, 0), "");
}

TEST(ChartRulesTest, ValuesAreNumbersOrNumberTextsAndTheMaximumNeverFallsBelowZero) {
  // The cells cover a number in a text, a text that is no number, and negative numbers. The key
  // "opened" asked for below is in neither row and reads as 0.
  const std::vector<Json> rows{{{"date", "2026-02-03"}, {"sent", "1200"}, {"failed", -4}},
                               {{"date", "2026-02-04"}, {"sent", "nhiều"}, {"failed", -1}}};
  EXPECT_EQ(chartValue(rows[0], "sent"), 1200);
  EXPECT_EQ(chartValue(rows[1], "sent"), 0);
  EXPECT_EQ(chartValue(rows[1], "opened"), 0);
  EXPECT_EQ(chartMaxValue(rows, {{"sent", "Gửi", status::success}}), 1200);
  // The largest value here is -1, yet the maximum is 0, the same as for no rows at all.
  EXPECT_EQ(chartMaxValue(rows, {{"failed", "Lỗi", status::loss}}), 0);
  EXPECT_EQ(chartMaxValue({}, {{"sent", "Gửi", status::success}}), 0);
}

TEST(ChartRulesTest, DateLabelsReadDayMonthOrMonthYearOrTheWholeText) {
  // A full date gives day and month, a year with a month gives month and year, and text in neither
  // form is returned unchanged.
  EXPECT_EQ(chartDateLabel("2026-02-03"), "03/02");
  EXPECT_EQ(chartDateLabel("2026-02"), "02/2026");
  EXPECT_EQ(chartDateLabel("Tuần 7"), "Tuần 7");
}

TEST(ChartRulesTest, ThePointerPicksTheNearestRowWithinTheRows) {
  // Four rows over 300 px stand 100 px apart, so 140 is nearest to row 1 and 160 to row 2.
  // Positions outside the chart are held to the first or last row, and a single row is chosen
  // wherever the pointer is.
  EXPECT_EQ(chartHoverIndex(0, 300, 4), 0);
  EXPECT_EQ(chartHoverIndex(140, 300, 4), 1);
  EXPECT_EQ(chartHoverIndex(160, 300, 4), 2);
  EXPECT_EQ(chartHoverIndex(900, 300, 4), 3);
  EXPECT_EQ(chartHoverIndex(-20, 300, 4), 0);
  EXPECT_EQ(chartHoverIndex(250, 300, 1), 0);
}

TEST(TimelineAxisTest, ColumnsStepByCalendarDaysAcrossClockChanges) {
  const auto berlin = Glib::TimeZone::create("Europe/Berlin");
  auto midnight = [&](int y, int m, int d) { return Glib::DateTime::create(berlin, y, m, d, 0, 0, 0); };
  // Column is where today should stand counted from start, and date is the day which that column
  // should lead back to.
  struct Case {
    Glib::DateTime start, today;
    int column;
    core::CalendarDate date;
  };
  // 31 March and 27 October 2024 have 23 and 25 hours in Berlin.
  const Case cases[] = {
      {midnight(2024, 3, 30), midnight(2024, 4, 1), 2, {2024, 4, 1}},
      {midnight(2024, 10, 26), midnight(2024, 10, 28), 2, {2024, 10, 28}},
      {midnight(2024, 10, 1), midnight(2024, 11, 30), 60, {2024, 11, 30}},
      {midnight(2024, 4, 5), midnight(2024, 4, 1), -4, {2024, 4, 1}},
  };
  for (const Case& c : cases) {
    TimelineAxis axis;
    axis.start = c.start;
    axis.today = c.today;
    axis.dayCount = 90;
    // Checked in both directions, from today to its column and from the column to its date. The
    // last case has today four days before the start, so negative columns have to work as well.
    EXPECT_EQ(axis.todayColumn(), c.column) << c.today.format("%F");
    EXPECT_EQ(axis.columnDay(c.column), c.date) << c.today.format("%F");
  }
}

TEST(TimelineAxisTest, WeekdaysReadT2ToCNAndTheRepaintRuleComparesEveryInput) {
  // Weekdays count from 1 for Monday to 7 for Sunday, while the captions start at T2, so the
  // caption's number is one higher than the weekday's.
  EXPECT_STREQ(timelineWeekdayCaption(1), "T2");
  EXPECT_STREQ(timelineWeekdayCaption(6), "T7");
  EXPECT_STREQ(timelineWeekdayCaption(7), "CN");
  const auto zone = Glib::TimeZone::create_utc();
  TimelineAxis axis;
  axis.start = Glib::DateTime::create(zone, 2026, 3, 17, 0, 0, 0);
  axis.today = axis.start;
  axis.dayCount = 30;
  EXPECT_EQ(core::weekdayOf(axis.columnDay(0)), 2);  // 17 March 2026 is a Tuesday
  const TimelineGridPainter base(axis);
  EXPECT_FALSE(TimelineGridPainter(axis).shouldRepaint(base));
  // Changes a single field in a copy of the axis and compares it with the base painter. If
  // shouldRepaint overlooked that field, nothing else would differ to hide it.
  auto changed = [&](auto change) {
    TimelineAxis other = axis;
    change(other);
    return TimelineGridPainter(other).shouldRepaint(base);
  };
  EXPECT_TRUE(changed([](TimelineAxis& a) { a.dayWidth = 15; }));
  EXPECT_TRUE(changed([](TimelineAxis& a) { a.scale = "week"; }));
  EXPECT_TRUE(changed([](TimelineAxis& a) { a.dayCount = 31; }));
  EXPECT_TRUE(changed([](TimelineAxis& a) { a.palette = &AppPalette::dark(); }));
  EXPECT_TRUE(changed([&](TimelineAxis& a) { a.today = a.today.add_days(1); }));
}

}  // namespace
}  // namespace qv::ui
