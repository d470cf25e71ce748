// The second gallery page: the dashboard tiles and tables, folding cards, settings tiles, the
// timeline axis and the charts in one window, in the light and in the dark theme, saved as
// widgets-more-light.png and widgets-more-dark.png.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_folding.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painter_area.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_timeline_painters.h"
#include "tests/app/ui_kit/ui_kit_test_canvas.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Builds a page of sample widgets in the chosen theme, then checks it through pixels and
// coordinates as well as by a saved picture. build() installs the theme, puts the result of page()
// in the window and keeps palette_ at the same brightness, so the colours a test compares match
// the ones drawn. page() leaves pointers to the chart, the gauges, the timeline headers and two
// cards in the fixture, and the tests measure these after build(). The pointers own nothing and
// stand for the latest page only, so a test that builds twice has to read them again after the
// second build().
class GalleryMoreTest : public test::UiTest {
 protected:
  // The fonts are loaded before a test body makes its first widget, because the positions and
  // widths measured below depend on the font the texts are laid out in.
  GalleryMoreTest() : test::UiTest(1180, 900) { loadAppFonts(QV_TEST_ASSETS_DIR); }

  // The width is a minimum request and not a cap, so contents that need more widen the column; -1
  // leaves the height to the contents.
  static Gtk::Box* column(int width) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    box->set_size_request(width, -1);
    return box;
  }

  Gtk::Widget* page(Brightness brightness) {
    // This has to stay a reference to the shared palette: axis.palette takes its address, and the
    // timeline painters draw after page() has returned, when a local copy would be gone.
    const AppPalette& palette = AppPalette::forBrightness(brightness);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 20);
    row->set_border_width(20);
    // The columns of 420, 360 and 320, two gaps of 20 and a border of 20 on both sides make 1180,
    // the width asked for in the constructor. Widening one column means narrowing another or
    // enlarging the window.
    auto* left = column(420);
    auto* middle = column(360);
    auto* right = column(320);
    for (auto* c : {left, middle, right}) row->pack_start(*c, false, false);

    // Tiles, bars and the table.
    std::vector<Gtk::Widget*> tiles{
        Gtk::make_managed<KpiTile>(KpiTileFields{"Chi phí", "12.500.000 ₫", glyph::sales, modules::sales, "30 ngày qua", 8.4, true}),
        Gtk::make_managed<KpiTile>(KpiTileFields{"Doanh thu", "48.200.000 ₫", glyph::chart, status::success, {}, 12.34, false}),
        Gtk::make_managed<KpiTile>(KpiTileFields{"Đơn hàng", formatInteger(1234), glyph::documents, modules::work, {}, 0.49, false}),
        Gtk::make_managed<KpiTile>(KpiTileFields{"Lượt nhấp", formatInteger(98765), glyph::marketing, modules::wh, {}, -3, false})};
    left->pack_start(*Gtk::make_managed<TileGrid>(tiles, 160), false, false);
    auto format = [](double v) { return formatInteger(v); };
    left->pack_start(*buildDashboardCard("Kênh gửi", buildBreakdownBars({{"Zalo ZNS", 5400, modules::work, {}},
                                                                      {"Email", 2100, modules::hr, "mới"},
                                                                      {"SMS", 500, modules::sales, {}}},
                                                                     format, "Chưa có kênh"),
                                         glyph::channels, buildStatusPill("Đang chạy", status::success)),
                     false, false);
    // Each row holds one cell per column, in the order of the columns given to the table below:
    // text, pill, number. A cell added here needs a column there.
    std::vector<std::vector<Gtk::Widget*>> rows;
    for (const auto& [name, sub, orders] : std::vector<std::tuple<const char*, const char*, int>>{
             {"Khuyến mãi Tết", "Facebook", 128}, {"Ra mắt sản phẩm", "Google", 64}, {"Giữ chân khách", "Zalo", 9}}) {
      rows.push_back({buildCellText(name, sub, true), buildStatusPill("Hoạt động", status::success, false),
                      buildTabularText(formatInteger(orders))});
    }
    auto* table = Gtk::make_managed<DashboardTable>(
        std::vector<DashboardColumn>{{"Chiến dịch", 3, false}, {"Trạng thái", 2, false}, {"Đơn", 1, true}}, rows, 380);
    auto* tableBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    tableBox->pack_start(*table, false, false);
    tableBox->pack_start(*Gtk::make_managed<PagerFooter>(3, 45, 20, [](int) {}), false, false);
    left->pack_start(*buildDashboardCard("Chiến dịch", tableBox, glyph::marketing, nullptr, {0, 0, 0, 0}), false, false);
    // The keys "spend" and "revenue" are also the field names written into each point below, so
    // both places must be renamed together.
    const std::vector<ChartSeries> series{{"spend", "Chi phí", modules::sales}, {"revenue", "Doanh thu", status::success}};
    std::vector<Json> points;
    const int spend[] = {4, 6, 5, 9, 7, 11, 10}, revenue[] = {8, 9, 12, 14, 13, 19, 22};
    // Seven points, 0 to 6, make index 3 the middle one, which is what capture() expects under the
    // middle of the chart. Day 3 becomes "2026-02-04" with a spend of 9 * 100000 = 900000. The
    // fixed "0" before the day gives a proper date for up to nine points only.
    for (int d = 0; d < 7; ++d) {
      points.push_back({{"date", "2026-02-0" + std::to_string(d + 1)}, {"spend", spend[d] * 100000}, {"revenue", revenue[d] * 100000}});
    }
    chart_ = Gtk::make_managed<SeriesChart>(points, series, 200, [](const Json& v) { return formatMoneyShortText(v); });
    left->pack_start(*buildDashboardCard("Chi phí & doanh thu từ quảng cáo", chart_, glyph::chart), false, false);

    // Folding cards, settings tiles and the empty states.
    // Plain rows without an avatar: their texts and dividers start at the rows' own inset.
    constexpr int kUsageInset = 16;
    // There are seven rows while the card below is given 5 as its number, so the list is longer
    // than that number. The divider test uses the second and the fourth row, which are both among
    // the first five.
    std::vector<Gtk::Widget*> usage;
    for (const auto& [name, size] : std::vector<std::pair<const char*, const char*>>{
             {"Nhóm Kinh doanh", "182 MB"}, {"Chị Hoa", "96 MB"}, {"Kho Hà Nội", "41 MB"}, {"Anh Minh", "12 MB"},
             {"Nhóm Marketing", "8 MB"}, {"Bộ phận CSKH", "3 MB"}, {"Anh Tuấn", "1 MB"}}) {
      // The divider test climbs from a label to this box, and from the box to the slot the card
      // has put it in. Another container between the label and this box would make it measure the
      // wrong widget.
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      line->set_margin_start(kUsageInset);
      line->set_margin_end(kUsageInset);
      line->set_margin_top(10);
      line->set_margin_bottom(10);
      line->pack_start(*makeText(name, 13, 400, {}, true), true, true);
      line->pack_start(*buildTabularText(size), false, false);
      usage.push_back(line);
    }
    // The inset goes to the card as well as into the margins of each row. The divider test wants a
    // divider and a label to start at exactly the same x, so the two must stay equal.
    usageCard_ = Gtk::make_managed<FoldingSectionCard>("Theo hội thoại", usage, std::nullopt, 5, "hội thoại", kUsageInset);
    middle->pack_start(*usageCard_, false, false);
    // An empty list with a text to go with it, where the card above passes std::nullopt because it
    // has rows.
    middle->pack_start(*Gtk::make_managed<FoldingSectionCard>("Tệp lớn nhất", std::vector<Gtk::Widget*>{},
                                                              std::string("Chưa có tệp nào được tải về."), 5, "tệp"),
                       false, false);
    // The last test finds the switch by its name "Âm thanh" and the two texts of the first tile by
    // their wording, so a change to these strings has to be made there too.
    std::vector<Gtk::Widget*> settings{
        Gtk::make_managed<SettingsTile>(SettingsTileFields{"Âm thanh thông báo", std::string("Phát âm khi có tin nhắn mới"), nullptr,
                                                           Gtk::make_managed<CompactSwitch>(true, [](bool) {}, std::nullopt, "Âm thanh"),
                                                           glyph::notifications, std::nullopt}),
        Gtk::make_managed<SettingsTile>(SettingsTileFields{"Hình nền trò chuyện", std::string("Sương sớm"), nullptr, nullptr,
                                                           glyph::wallpaper, std::nullopt})};
    middle->pack_start(*buildGroupedRowsCard("Giao diện", settings), false, false);
    middle->pack_start(*buildDashboardCard("Tìm kiếm", buildDashboardEmptyState(glyph::chart, "Chưa có dữ liệu",
                                                                               "Kết nối Search Console để xem lượt hiển thị.",
                                                                               Gtk::make_managed<Gtk::Button>("Kết nối"))),
                       false, false);

    // The timeline axis and the gauge.
    const auto zone = Glib::TimeZone::create_local();
    TimelineAxis axis;
    axis.start = Glib::DateTime::create(zone, 2026, 3, 17, 0, 0, 0);
    // 20 March 2026 is a Friday, "T6", and the nine days from the 17th to the 25th hold no other
    // Friday. The timeline test looks for the labels "20" and "T6", so other dates here need other
    // labels there.
    axis.today = Glib::DateTime::create(zone, 2026, 3, 20, 0, 0, 0);
    axis.dayCount = 9;
    // 9 days of 34 make 306, the width given to the painter areas below.
    axis.dayWidth = 34;
    axis.palette = &palette;
    // A copy, so the first day, today and the palette stay the same and only the scale and the
    // measures differ. 21 days of 14 make 294, which fits into the same width of 306.
    TimelineAxis weeks = axis;
    weeks.scale = "week";
    weeks.dayWidth = 14;
    weeks.dayCount = 21;
    // build() has already taken an earlier page out of the window, so the pointers to its headers
    // are dropped before new ones go in. The day scale must be added first, since the timeline
    // test reads it as headers_[0].
    headers_.clear();
    auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    headers_.push_back(Gtk::make_managed<PainterArea<TimelineHeaderPainter>>(TimelineHeaderPainter(axis), 306, 46));
    strip->pack_start(*headers_.back(), false, false);
    strip->pack_start(*Gtk::make_managed<PainterArea<TimelineGridPainter>>(TimelineGridPainter(axis), 306, 90), false, false);
    // The same days by week, under the day scale in the same card.
    headers_.push_back(Gtk::make_managed<PainterArea<TimelineHeaderPainter>>(TimelineHeaderPainter(weeks), 306, 46));
    headers_.back()->set_margin_top(10);
    strip->pack_start(*headers_.back(), false, false);
    progressCard_ = buildDashboardCard("Tiến độ", strip, glyph::tasks, nullptr, {6, 0, 6, 0});
    right->pack_start(*progressCard_, false, false);
    auto* gauges = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    // Without this a second build() in the same test would leave six gauges in the list, the first
    // three from the page that was replaced.
    gauges_.clear();
    // The gauge test expects these scores in this order. All three rings are given "/100", yet the
    // test wants it shown in the two of 64 and left out of the one of 44.
    for (const auto& [score, diameter] : std::vector<std::pair<int, int>>{{82, 64}, {67, 64}, {38, 44}}) {
      gauges_.push_back(Gtk::make_managed<SeoScoreRing>(score, diameter, std::string("/100")));
      gauges->pack_start(*gauges_.back(), false, false);
    }
    right->pack_start(*buildDashboardCard("Điểm SEO", gauges), false, false);
    // The same series without a single point, to show the chart when there is no data. It is not
    // kept in chart_, which has to remain the chart with seven points that capture() hovers.
    right->pack_start(*Gtk::make_managed<SeriesChart>(std::vector<Json>{}, series, 140, [](const Json& v) { return formatInteger(v); }),
                      false, false);
    auto* pills = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    pills->pack_start(*buildStatusPill("Đã gửi", status::success), false, false);
    pills->pack_start(*buildStatusPill("Tạm dừng", status::warning), false, false);
    pills->pack_start(*buildStatusPill("Lỗi", status::loss, false), false, false);
    right->pack_start(*pills, false, false);
    return row;
  }

  static std::string formatMoneyShortText(const Json& v) { return formatInteger(v) + " ₫"; }

  // Builds the page in brightness and shows it in the window, in place of an earlier one.
  void build(Brightness brightness) {
    // The theme goes in before the widgets are made, and palette_ follows it, so the tests compare
    // with the palette of the theme on screen.
    installAppTheme(brightness);
    palette_ = &AppPalette::forBrightness(brightness);
    // A Gtk::Window holds one child, so the earlier page has to leave before the next one can be
    // shown. On the first build there is none to remove.
    if (window().get_child()) window().remove();
    auto* content = page(brightness);
    // The row's border of 20 lies outside the row's own background, so the page colour is put on a
    // box around it that covers the border as well.
    auto* background = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    background->get_style_context()->add_class("qv-bg-page");
    background->pack_start(*content, true, true);
    show(*background);
  }

  void capture(Brightness brightness, const std::string& name) {
    build(brightness);
    // The position is in the chart's own pixels, so the chart must have its width by now, which is
    // why build() comes first. Half the width falls on index 3 of 0 to 6.
    chart_->hoverAt(chart_->get_allocated_width() * 0.5);
    test::waitForIdle();
    // A wrong index is recorded without leaving the function, so the picture is still saved and
    // can be looked at.
    EXPECT_EQ(chart_->hoverIndex(), 3);
    std::string path = screenshot(name);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }

  // The rectangle of widget in the coordinates of ancestor.
  static Gdk::Rectangle boxIn(Gtk::Widget& widget, Gtk::Widget& ancestor) {
    // GTK gives no coordinates unless both widgets are realized in the same toplevel, so this is
    // for use after build(). EXPECT_ is used because the ASSERT_ macros cannot stand in a function
    // that returns a value; after a failure the caller still receives a rectangle.
    int x = 0, y = 0;
    EXPECT_TRUE(widget.translate_coordinates(ancestor, 0, 0, x, y));
    return {x, y, widget.get_allocated_width(), widget.get_allocated_height()};
  }

  const AppPalette* palette_ = &AppPalette::light();
  // Null or empty until page() fills them. The widgets belong to their containers, so nothing here
  // is deleted.
  SeriesChart* chart_ = nullptr;
  Gtk::Widget* progressCard_ = nullptr;
  std::vector<PainterArea<TimelineHeaderPainter>*> headers_;
  std::vector<SeoScoreRing*> gauges_;
  FoldingSectionCard* usageCard_ = nullptr;
};

TEST_F(GalleryMoreTest, LightTheme) { capture(Brightness::light, "widgets-more-light"); }
TEST_F(GalleryMoreTest, DarkTheme) { capture(Brightness::dark, "widgets-more-dark"); }

TEST_F(GalleryMoreTest, TheGaugesFillTheirRingToTheScoreInTheLevelsColourWithTheScoreInTheMiddle) {
  struct Expected {
    int score;
    AppColor colour;
    bool caption;
  };
  const Expected expected[] = {{82, status::success, true}, {67, status::warning, true}, {38, status::loss, false}};
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    build(brightness);
    // The loop reads gauges_ and expected by the same index, so the sizes must agree before it
    // starts.
    ASSERT_EQ(gauges_.size(), std::size(expected));
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
      SeoScoreRing& gauge = *gauges_[i];
      const Expected& e = expected[i];
      SCOPED_TRACE(std::to_string(e.score) + (brightness == Brightness::dark ? " dark" : " light"));
      const double d = gauge.get_allocated_width();
      // The stroke is 9% of the diameter, and radius reaches to the middle of the stroke, where
      // the colour is sampled. For a ring of 64 that is a stroke of 5.76 and a radius of 29.12.
      const double stroke = d * 0.09, radius = (d - stroke) / 2;
      test_canvas::Canvas canvas = test_canvas::Canvas::of(gauge, palette_->surface);
      // Since y grows downwards on the canvas, a growing angle runs clockwise. For a ring of 64,
      // 90° is the pixel 32, 61 at the bottom.
      auto onRing = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return canvas.at(static_cast<int>(d / 2 + radius * std::cos(a)), static_cast<int>(d / 2 + radius * std::sin(a)));
      };
      // Angles run clockwise from the right; the ring opens at the bottom and fills from 135°.
      const double end = 135 + 270 * e.score / 100.0;
      // For 82 the fill ends at 135 + 221.4 = 356.4°, so 346.4° must have the level's colour and
      // 370.4° must not. The steps of 10 and 14 keep the samples off the edge of the fill. The
      // ring ends at 405°, so a score above 94 would put the later sample in the gap, and one
      // below 4 would put the earlier sample before the start.
      EXPECT_LT(test_canvas::channelDistance(onRing(end - 10), e.colour), 0.1);
      EXPECT_LT(test_canvas::channelDistance(onRing(140), e.colour), 0.1);
      EXPECT_GT(test_canvas::channelDistance(onRing(end + 14), e.colour), 0.3);
      EXPECT_LT(test_canvas::channelDistance(onRing(90), palette_->surface), 0.02);  // the gap

      Gtk::Widget* number = test::findByText(&gauge, std::to_string(e.score));
      ASSERT_NE(number, nullptr);
      const Gdk::Rectangle box = boxIn(*number, gauge);
      EXPECT_NEAR(box.get_x() + box.get_width() / 2.0, d / 2, 1.5);
      // Within the ring's hole.
      const double hole = radius - stroke / 2;
      // Half the diagonal of the number's box must not exceed the hole's radius, which is 29.12 -
      // 2.88 = 26.24 for a ring of 64, with 2 pixels of tolerance.
      EXPECT_LE(std::hypot(box.get_width() / 2.0, box.get_height() / 2.0), hole + 2);
      EXPECT_EQ(test::findByText(&gauge, "/100") != nullptr, e.caption);
    }
  }
}

TEST_F(GalleryMoreTest, TheTimelineLabelsNeitherOverlapNorLeaveTheCard) {
  build(Brightness::light);
  ASSERT_FALSE(headers_.empty());
  // Measured against itself the card starts at 0, 0. The header areas below are taken in the same
  // coordinates, so the two can be compared directly.
  const Gdk::Rectangle card = boxIn(*progressCard_, *progressCard_);
  for (PainterArea<TimelineHeaderPainter>* header : headers_) {
    const int w = header->get_allocated_width(), h = header->get_allocated_height();
    // The layout is worked out again from the header's own axis and size. The canvas provides the
    // cairo context the call takes.
    test_canvas::Canvas canvas(w, h);
    const TimelineHeaderLayout layout = timelineHeaderLayout(header->painter().axis(), canvas.cr(), w, h);
    ASSERT_FALSE(layout.labels.empty());
    const Gdk::Rectangle area = boxIn(*header, *progressCard_);
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
      const TimelineHeaderLabel& a = layout.labels[i];
      SCOPED_TRACE(a.text);
      EXPECT_GE(a.x, 0);
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.x + a.width, w);
      EXPECT_LE(a.y + a.height, h);
      EXPECT_GE(area.get_x() + a.x, card.get_x());
      EXPECT_LE(area.get_x() + a.x + a.width, card.get_x() + card.get_width());
      EXPECT_LE(area.get_y() + a.y + a.height, card.get_y() + card.get_height());
      // Starting at i + 1 compares each pair of labels once and no label with itself.
      for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
        const TimelineHeaderLabel& b = layout.labels[j];
        EXPECT_TRUE(test_canvas::apart({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height})) << "\"" << a.text << "\" and \"" << b.text << "\"";
      }
    }
  }
  // Today's number over its weekday, on two lines.
  const std::vector<TimelineHeaderLabel> days = timelineHeaderLayout(headers_[0]->painter().axis(), test_canvas::Canvas(10, 10).cr(),
                                          headers_[0]->get_allocated_width(), headers_[0]->get_allocated_height()).labels;
  // Gives the first label whose whole text matches, or end(). The two ASSERT_NE lines must come
  // before find() is dereferenced.
  auto find = [&](const std::string& text) {
    return std::find_if(days.begin(), days.end(), [&](const TimelineHeaderLabel& l) { return l.text == text; });
  };
  ASSERT_NE(find("20"), days.end());
  ASSERT_NE(find("T6"), days.end());
  EXPECT_GE(find("T6")->y, find("20")->y + find("20")->height);
  EXPECT_NEAR(find("T6")->x, find("20")->x, 0.5);
}

TEST_F(GalleryMoreTest, DividersStartAtTheRowsTextAndASwitchStandsRightOfItsTexts) {
  build(Brightness::light);
  // A divider sits at the top of the slot of each row after the first.
  for (const char* name : {"Chị Hoa", "Anh Minh"}) {
    Gtk::Widget* label = test::findByText(usageCard_, name);
    ASSERT_NE(label, nullptr) << name;
    // The label's parent is the row box made in page(), and that box's parent is the slot. The
    // cast gives null if the card uses another kind of container, and the test then stops before
    // reading its children.
    auto* slot = dynamic_cast<Gtk::Box*>(label->get_parent()->get_parent());
    ASSERT_NE(slot, nullptr) << name;
    Gtk::Widget* divider = slot->get_children().front();
    const Gdk::Rectangle line = boxIn(*divider, *usageCard_), text = boxIn(*label, *usageCard_),
                         row = boxIn(*label->get_parent(), *usageCard_);
    EXPECT_EQ(line.get_x(), text.get_x()) << name;
    // The row's allocation leaves out its end margin, so the divider may run on past the row
    // towards the card's edge, but may not stop short of it.
    EXPECT_GE(line.get_x() + line.get_width(), row.get_x() + row.get_width()) << name;
  }

  Gtk::Widget* toggle = test::findByName(&window(), "Âm thanh");
  Gtk::Widget* title = test::findByText(&window(), "Âm thanh thông báo");
  Gtk::Widget* subtitle = test::findByText(&window(), "Phát âm khi có tin nhắn mới");
  ASSERT_TRUE(toggle && title && subtitle);
  // All three are taken in window coordinates, because the switch and the texts have different
  // parents.
  const Gdk::Rectangle control = boxIn(*toggle, window()), top = boxIn(*title, window()), under = boxIn(*subtitle, window());
  EXPECT_GE(control.get_x(), top.get_x() + top.get_width());
  EXPECT_GE(control.get_x(), under.get_x() + under.get_width());
  // The switch need not be centred exactly: its middle only has to lie between the top of the
  // title and the bottom of the subtitle.
  const int middle = control.get_y() + control.get_height() / 2;
  EXPECT_GT(middle, top.get_y());
  EXPECT_LT(middle, under.get_y() + under.get_height());
}

}  // namespace
}  // namespace qv::ui
