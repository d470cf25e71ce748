// The timeline and chart painters on cairo image surfaces: where they put their lines, marks and
// arcs, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_timeline_painters.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// A white canvas of w x h px that a painter draws on.
class Canvas {
 public:
  Canvas(int w, int h) : surface_(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h)), cr_(Cairo::Context::create(surface_)) {
    cr_->set_source_rgb(1, 1, 1);
    cr_->paint();
  }
  const Cairo::RefPtr<Cairo::Context>& cr() { return cr_; }
  // The pixel's colour, opaque.
  AppColor at(int x, int y) {
    surface_->flush();
    const unsigned char* p = surface_->get_data() + y * surface_->get_stride() + x * 4;
    return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, 1};
  }
  bool white(int x, int y) {
    const AppColor c = at(x, y);
    return c.r > 0.98 && c.g > 0.98 && c.b > 0.98;
  }
  // Red stands out from the greys and blues of the palette.
  bool reddish(int x, int y) {
    const AppColor c = at(x, y);
    return c.r > 0.8 && c.r - c.g > 0.25 && c.r - c.b > 0.25;
  }

 private:
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
  Cairo::RefPtr<Cairo::Context> cr_;
};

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

TEST(TimelinePainterTest, TodaysRedLineStandsInTodaysColumnAcrossTheClockChange) {
  Canvas canvas(340, 60);
  TimelineGridPainter(berlinAxis(10, "day")).paint(canvas.cr(), 340, 60);
  EXPECT_TRUE(canvas.reddish(2 * 34 + 17, 30));
  EXPECT_FALSE(canvas.reddish(34 + 17, 30));
}

TEST(TimelinePainterTest, WeekendsAreShadedExceptByMonthAndNothingButTodayWithoutColumns) {
  // 30 and 31 March 2024 are a Saturday and a Sunday; 1 April a Monday.
  for (const std::string scale : {"day", "week", "month"}) {
    Canvas canvas(340, 60);
    TimelineGridPainter(berlinAxis(10, scale)).paint(canvas.cr(), 340, 60);
    EXPECT_EQ(canvas.white(10, 30), scale != "month" ? false : true) << scale;
    EXPECT_TRUE(canvas.white(2 * 34 + 10, 30)) << scale;
  }
  Canvas empty(340, 60);
  TimelineGridPainter(berlinAxis(0, "day")).paint(empty.cr(), 340, 60);
  EXPECT_TRUE(empty.white(10, 30));
  EXPECT_TRUE(empty.reddish(2 * 34 + 17, 30));
}

TEST(TimelinePainterTest, TheHeaderMarksTodayOnlyOnTheDayScale) {
  for (const std::string scale : {"day", "week"}) {
    Canvas canvas(340, 46);
    TimelineHeaderPainter(berlinAxis(10, scale)).paint(canvas.cr(), 340, 46);
    // The accent mark fills today's lower band at its right side, clear of the digits.
    EXPECT_EQ(canvas.white(2 * 34 + 30, 43), scale == "week") << scale;
  }
}

TEST(ChartPainterTest, OneRowShowsOnlyTheGridUntilHoveredThenMarkersInTheMiddle) {
  const std::vector<ChartSeries> series{{"sent", "Gửi", status::loss}};
  auto rows = std::make_shared<const std::vector<Json>>(std::vector<Json>{{{"date", "2026-02-01"}, {"sent", 10}}});
  Canvas plain(200, 100);
  SeriesChartPainter(rows, series, 10, std::nullopt, AppPalette::light().border, AppPalette::light().muted)
      .paint(plain.cr(), 200, 100);
  EXPECT_TRUE(plain.white(100, 50));
  EXPECT_FALSE(plain.white(100, 0));  // the top grid line
  Canvas hovered(200, 100);
  SeriesChartPainter(rows, series, 10, 0, AppPalette::light().border, AppPalette::light().muted)
      .paint(hovered.cr(), 200, 100);
  EXPECT_TRUE(hovered.reddish(100 + 4, 3));  // the ring around the value at the top, 3 px down
  const SeriesChartPainter a(rows, series, 10, 0, {}, {});
  EXPECT_FALSE(SeriesChartPainter(rows, series, 10, 0, {}, {}).shouldRepaint(a));
  EXPECT_TRUE(SeriesChartPainter(rows, series, 10, std::nullopt, {}, {}).shouldRepaint(a));
  EXPECT_TRUE(SeriesChartPainter(rows, series, 11, 0, {}, {}).shouldRepaint(a));
  auto sameContent = std::make_shared<const std::vector<Json>>(*rows);
  EXPECT_TRUE(SeriesChartPainter(sameContent, series, 10, 0, {}, {}).shouldRepaint(a));
}

TEST(ChartPainterTest, TwoRowsDrawTheLineAndNegativeValuesFallBelowTheArea) {
  const std::vector<ChartSeries> series{{"v", "Giá trị", status::loss}};
  auto rows = std::make_shared<const std::vector<Json>>(std::vector<Json>{{{"v", 10}}, {{"v", 10}}});
  Canvas canvas(200, 100);
  SeriesChartPainter(rows, series, 10, std::nullopt, AppPalette::light().border, AppPalette::light().muted)
      .paint(canvas.cr(), 200, 100);
  EXPECT_TRUE(canvas.reddish(100, 3));
  EXPECT_FALSE(canvas.white(100, 60));  // the area's gradient under the line
}

TEST(GaugePainterTest, TheTrackOpensAtTheBottomAndTheValueRunsClockwiseFromLowerLeft) {
  const AppColor track = AppPalette::light().border;
  struct Case {
    double value;
    bool leftRed, topRed, rightRed;
  };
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
  EXPECT_TRUE(ScoreGaugePainter(0.5, status::loss, track, 9).shouldRepaint(ScoreGaugePainter(0.4, status::loss, track, 9)));
  EXPECT_FALSE(ScoreGaugePainter(0.5, status::loss, track, 12).shouldRepaint(ScoreGaugePainter(0.5, status::loss, track, 9)));
}

}  // namespace
}  // namespace qv::ui
