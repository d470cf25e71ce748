// The timeline and chart painters on cairo image surfaces: where they put their lines, marks and
// arcs, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_timeline_painters.h"
#include "tests/app/ui_kit/ui_kit_test_canvas.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

using test_canvas::Canvas;
using test_canvas::channelDistance;

// The axis starts on Saturday 30 March 2024, and Sunday the 31st has 23 hours in Berlin. Today is
// therefore 24 + 23 = 47 hours later but two calendar days on: dividing by 24 and cutting off
// would give column 1, where column 2 is right.
TimelineAxis berlinAxis(int dayCount, const std::string& scale) {
  const auto berlin = Glib::TimeZone::create("Europe/Berlin");
  TimelineAxis axis;
  axis.start = Glib::DateTime::create(berlin, 2024, 3, 30, 0, 0, 0);
  axis.today = Glib::DateTime::create(berlin, 2024, 4, 1, 0, 0, 0);  // 47 hours after the start
  axis.dayCount = dayCount;
  axis.dayWidth = 34;
  axis.scale = scale;
  return axis;
}

// The header lays its labels out with Pango through gtkmm, which must be set up first.
class TimelinePainterTest : public ::testing::Test {
 protected:
  // Runs before each test body, so Pango layouts can be made on the canvases without a window
  // being shown.
  TimelinePainterTest() { test::initGtk(); }
};

TEST_F(TimelinePainterTest, TodaysRedLineStandsInTodaysColumnAcrossTheClockChange) {
  Canvas canvas(340, 60);
  TimelineGridPainter(berlinAxis(10, "day")).paint(canvas.cr(), 340, 60);
  // Column 2 covers x 68 to 102, so its middle is 85. The second probe, at 51, is the middle of
  // column 1, where the line would land if elapsed hours were divided by 24.
  EXPECT_TRUE(canvas.reddish(2 * 34 + 17, 30));
  EXPECT_FALSE(canvas.reddish(34 + 17, 30));
}

TEST_F(TimelinePainterTest, WeekendsAreShadedExceptByMonthAndNothingButTodayWithoutColumns) {
  // 30 and 31 March 2024 are a Saturday and a Sunday; 1 April a Monday.
  for (const std::string scale : {"day", "week", "month"}) {
    Canvas canvas(340, 60);
    TimelineGridPainter(berlinAxis(10, scale)).paint(canvas.cr(), 340, 60);
    // x = 10 lies in column 0, a Saturday, so it is shaded by day and by week and stays white by
    // month.
    EXPECT_EQ(canvas.white(10, 30), scale != "month" ? false : true) << scale;
    // x = 78 lies in Monday's column and left of the red line at 85, so it stays white on each of
    // the three scales.
    EXPECT_TRUE(canvas.white(2 * 34 + 10, 30)) << scale;
  }
  Canvas empty(340, 60);
  // With a day count of 0 there is no column to shade, yet the line for today is still drawn at
  // its place, 2 * 34 + 17 = 85.
  TimelineGridPainter(berlinAxis(0, "day")).paint(empty.cr(), 340, 60);
  EXPECT_TRUE(empty.white(10, 30));
  EXPECT_TRUE(empty.reddish(2 * 34 + 17, 30));
}

TEST_F(TimelinePainterTest, TheHeaderMarksTodayOnlyOnTheDayScale) {
  for (const std::string scale : {"day", "week"}) {
    Canvas canvas(340, 46);
    TimelineHeaderPainter(berlinAxis(10, scale)).paint(canvas.cr(), 340, 46);
    // The accent mark fills today's lower band at its right side, clear of the digits.
    EXPECT_EQ(canvas.white(2 * 34 + 30, 43), scale == "week") << scale;
  }
}

TEST_F(TimelinePainterTest, WeekendsAreAFaintTintOfTheCardInBothThemes) {
  for (const AppPalette* palette : {&AppPalette::light(), &AppPalette::dark()}) {
    TimelineAxis axis = berlinAxis(10, "day");
    axis.palette = palette;
    // The canvas gets the theme's surface colour as its ground, so the distance read at x = 10 is
    // the Saturday tint alone. The two limits keep it visible but faint, in the light and the dark
    // palette alike.
    Canvas canvas(340, 60, palette->surface);
    TimelineGridPainter(axis).paint(canvas.cr(), 340, 60);
    const double tint = channelDistance(canvas.at(10, 30), palette->surface);
    EXPECT_GT(tint, 0.01) << palette->isDark;
    EXPECT_LT(tint, 0.1) << palette->isDark;
  }
}

TEST_F(TimelinePainterTest, HeaderLabelsStayApartAndInsideTheStrip) {
  // Texts in shown must be among the labels and those in hidden must not. Other labels are
  // allowed, so neither list has to be complete.
  struct Case {
    std::string scale;
    double dayWidth;
    int dayCount;
    double height;
    std::vector<std::string> shown, hidden;
  };
  // 30 March 2024 is a Saturday; 1 April starts a month two columns in, leaving no room for March.
  const Case cases[] = {
      {"day", 34, 10, 46, {"30", "T7", "Tháng 4/2024", "1", "T2"}, {"Tháng 3/2024"}},
      {"day", 34, 10, 32, {"30", "1", "Tháng 4/2024"}, {"T7", "T2"}},
      {"day", 34, 10, 20, {}, {"30", "Tháng 4/2024"}},  // too low for a whole line in either band
      {"day", 9, 30, 46, {"30"}, {"31"}},  // numbers wider than a column: every third day
      {"week", 15, 30, 46, {"01/04", "08/04"}, {}},
      {"month", 4, 120, 46, {"Th4", "Th5"}, {}},
  };
  for (const Case& c : cases) {
    TimelineAxis axis = berlinAxis(c.dayCount, c.scale);
    axis.dayWidth = c.dayWidth;
    // The strip is as wide as its columns together, for example 34 * 10 = 340 px, and labels are
    // held to that width below.
    const double w = c.dayWidth * c.dayCount;
    Canvas canvas(static_cast<int>(w), static_cast<int>(c.height));
    // The layout is asked for directly and nothing is painted, which lets texts and boxes be
    // compared as values. The cairo context is passed along for measuring the text.
    const TimelineHeaderLayout layout = timelineHeaderLayout(axis, canvas.cr(), w, c.height);
    const std::string trace = c.scale + " " + std::to_string(c.dayWidth) + " x " + std::to_string(c.height);
    auto has = [&](const std::string& text) {
      return std::any_of(layout.labels.begin(), layout.labels.end(), [&](const auto& l) { return l.text == text; });
    };
    for (const std::string& text : c.shown) EXPECT_TRUE(has(text)) << trace << ": " << text;
    for (const std::string& text : c.hidden) EXPECT_FALSE(has(text)) << trace << ": " << text;
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
      const TimelineHeaderLabel& a = layout.labels[i];
      // A label may touch the strip's edges but not cross them.
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= w && a.y + a.height <= c.height) << trace << ": " << a.text;
      // Captions above the split, the rest below it.
      EXPECT_TRUE(a.y + a.height <= layout.split || a.y >= layout.split) << trace << ": " << a.text;
      // Starting at i + 1 compares each pair once and never a label with itself.
      for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
        const TimelineHeaderLabel& b = layout.labels[j];
        EXPECT_TRUE(test_canvas::apart({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height})) << trace << ": " << a.text << " / " << b.text;
      }
    }
  }
}

// A part in view is painted as that part of the whole strip, pixel for pixel, also where a
// label begins left of the view or its room ends right of it.
TEST_F(TimelinePainterTest, TheVisiblePartIsThatPartOfTheWholeStrip) {
  // Left and width give the part in view, in pixels of the whole strip. The third case ends
  // exactly on the strip's end: 34 * 400 = 13600, seen from 13350 for 250 px. The values of left
  // are whole numbers, so the cast to int below loses nothing.
  struct Case {
    std::string scale;
    double dayWidth;
    int dayCount;
    double left, width;
  } cases[] = {
      {"day", 34, 400, 5003, 600}, {"day", 34, 400, 0, 300}, {"day", 34, 400, 13600 - 250, 250},
      {"week", 15, 800, 7777, 900}, {"month", 4.6, 2000, 4321, 1320}, {"day", 9, 900, 2501, 700},
  };
  for (const Case& c : cases) {
    TimelineAxis axis = berlinAxis(c.dayCount, c.scale);
    axis.dayWidth = c.dayWidth;
    // Rounded up, so that a fractional strip width such as one from 4.6 px days doesn't lose its
    // last pixels.
    const int stripWidth = static_cast<int>(std::ceil(c.dayWidth * c.dayCount));
    const int w = static_cast<int>(c.width), left = static_cast<int>(c.left);
    for (const bool header : {true, false}) {
      const int h = header ? 46 : 60;
      // One canvas holds the whole strip and the other just the view. Pixel x of the part has to
      // equal pixel left + x of the whole.
      Canvas whole(stripWidth, h), part(w, h);
      if (header) {
        TimelineHeaderPainter(axis).paint(whole.cr(), stripWidth, h);
        TimelineHeaderPainter(axis).paintVisible(part.cr(), {c.left, c.width}, h);
      } else {
        TimelineGridPainter(axis).paint(whole.cr(), stripWidth, h);
        TimelineGridPainter(axis).paintVisible(part.cr(), {c.left, c.width}, h);
      }
      // Holds the first pixel that differs and ends both loops, so a failure names one place
      // instead of thousands.
      std::optional<std::pair<int, int>> differs;
      for (int y = 0; y < h && !differs; ++y) {
        // The bound on left + x keeps reads inside the whole canvas if a view reaches past the
        // strip's end.
        for (int x = 0; x < w && left + x < stripWidth && !differs; ++x) {
          // Distances up to 0.02 pass, which leaves room for rounding where edges are blended.
          if (channelDistance(whole.at(left + x, y), part.at(x, y)) > 0.02) differs = {x, y};
        }
      }
      EXPECT_FALSE(differs) << c.scale << (header ? " header" : " grid") << " from " << c.left << ": differs at "
                            << (differs ? differs->first : -1) << ", " << (differs ? differs->second : -1);
    }
  }
}

TEST(ChartPainterTest, OneRowShowsOnlyTheGridUntilHoveredThenMarkersInTheMiddle) {
  const std::vector<ChartSeries> series{{"sent", "Gửi", status::loss}};
  auto rows = std::make_shared<const std::vector<Json>>(std::vector<Json>{{{"date", "2026-02-01"}, {"sent", 10}}});
  Canvas plain(200, 100);
  // A single row gives no second point to draw a line to, so without a hovered row the middle of
  // the canvas stays white and just the grid shows.
  SeriesChartPainter(rows, series, 10, std::nullopt, AppPalette::light().border, AppPalette::light().muted)
      .paint(plain.cr(), 200, 100);
  EXPECT_TRUE(plain.white(100, 50));
  EXPECT_FALSE(plain.white(100, 0));  // the top grid line
  Canvas hovered(200, 100);
  // With row 0 hovered, the lone point stands at the middle, x = 100. Its value 10 equals the
  // maximum, which puts it at the top; the probe 4 px to the right hits the ring and not the
  // centre.
  SeriesChartPainter(rows, series, 10, 0, AppPalette::light().border, AppPalette::light().muted)
      .paint(hovered.cr(), 200, 100);
  EXPECT_TRUE(hovered.reddish(100 + 4, 3));  // the ring around the value at the top, 3 px down
  // Equal inputs need no repaint, while another hovered row or another maximum does.
  const SeriesChartPainter a(rows, series, 10, 0, {}, {});
  EXPECT_FALSE(SeriesChartPainter(rows, series, 10, 0, {}, {}).shouldRepaint(a));
  EXPECT_TRUE(SeriesChartPainter(rows, series, 10, std::nullopt, {}, {}).shouldRepaint(a));
  EXPECT_TRUE(SeriesChartPainter(rows, series, 11, 0, {}, {}).shouldRepaint(a));
  // The rows are compared by the shared pointer and not by content: an equal copy in a new vector
  // still asks for a repaint. Reusing the same pointer is what saves the work.
  auto sameContent = std::make_shared<const std::vector<Json>>(*rows);
  EXPECT_TRUE(SeriesChartPainter(sameContent, series, 10, 0, {}, {}).shouldRepaint(a));
}

TEST(ChartPainterTest, TwoRowsDrawTheLineAndNegativeValuesFallBelowTheArea) {
  const std::vector<ChartSeries> series{{"v", "Giá trị", status::loss}};
  // Both rows hold the maximum, so the line runs level 3 px below the top, and x = 100 lies
  // halfway between the two points.
  auto rows = std::make_shared<const std::vector<Json>>(std::vector<Json>{{{"v", 10}}, {{"v", 10}}});
  Canvas canvas(200, 100);
  SeriesChartPainter(rows, series, 10, std::nullopt, AppPalette::light().border, AppPalette::light().muted)
      .paint(canvas.cr(), 200, 100);
  EXPECT_TRUE(canvas.reddish(100, 3));
  EXPECT_FALSE(canvas.white(100, 60));  // the area's gradient under the line
}

TEST(GaugePainterTest, TheTrackOpensAtTheBottomAndTheValueRunsClockwiseFromLowerLeft) {
  const AppColor track = AppPalette::light().border;
  // The three flags tell whether the value's colour has reached the left, top and right of the
  // ring, in the order in which it passes them.
  struct Case {
    double value;
    bool leftRed, topRed, rightRed;
  };
  // At 0.6 the arc is past the top but has not reached the right side. 1.4 fills the track without
  // running on into the gap at the bottom, so values above 1 act as full.
  const Case cases[] = {{0, false, false, false}, {0.6, true, true, false}, {1.4, true, true, true}};
  for (const Case& c : cases) {
    Canvas canvas(100, 100);
    ScoreGaugePainter(c.value, status::loss, track, 9).paint(canvas.cr(), 100, 100);
    EXPECT_EQ(canvas.reddish(5, 50), c.leftRed) << c.value;
    EXPECT_EQ(canvas.reddish(50, 5), c.topRed) << c.value;
    EXPECT_EQ(canvas.reddish(95, 50), c.rightRed) << c.value;
    EXPECT_TRUE(canvas.white(50, 95)) << c.value;  // the gap
    EXPECT_FALSE(canvas.white(50, 5)) << c.value;  // the track at least
  }
  // A new value asks for a repaint. A change of the last argument alone, 12 against 9, does not.
  EXPECT_TRUE(ScoreGaugePainter(0.5, status::loss, track, 9).shouldRepaint(ScoreGaugePainter(0.4, status::loss, track, 9)));
  EXPECT_FALSE(ScoreGaugePainter(0.5, status::loss, track, 12).shouldRepaint(ScoreGaugePainter(0.5, status::loss, track, 9)));
}

}  // namespace
}  // namespace qv::ui
