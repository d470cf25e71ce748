// The dashboard, folding, settings and chart widgets in real windows: what they show, how they lay
// themselves out by width, and what a click does. Timers run on a ManualClock.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_folding.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Shows widgets in a window 1000 px wide, with the app's fonts and the light theme. Timers that
// use the installed clock advance when a test calls clock_.advance, so animation and highlight
// times are exact and need no real waiting.
class DashboardWidgetTest : public test::UiTest {
 protected:
  DashboardWidgetTest() : test::UiTest(kWindowWidth, 700), scoped_(clock_) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // child at exactly width px of the window's 1000, at its left, whatever width it would like.
  Gtk::Widget& atWidth(Gtk::Widget& child, int width) {
    // The two shares add up to the window's 1000 px, so one unit of share is one pixel: child gets
    // width of them and an empty box takes the rest. At the full width the box's share is 0.
    auto* holder = Gtk::make_managed<FlexRow>(0);
    // Keeps the child at its own height instead of stretching it to that of the row.
    child.set_valign(Gtk::ALIGN_START);
    holder->append(child, width);
    holder->append(*Gtk::make_managed<Gtk::Box>(), kWindowWidth - width);
    return *holder;
  }
  static constexpr int kWindowWidth = 1000;

  // Makes new managed labels on each call, so a list goes to one parent and isn't used twice.
  static std::vector<Gtk::Widget*> labels(const std::vector<std::string>& texts) {
    std::vector<Gtk::Widget*> rows;
    for (const auto& t : texts) rows.push_back(makeText(t, 13));
    return rows;
  }
  // Counts from 1, so the last text carries the count itself: six of "nhóm" end in "nhóm 6". The
  // folding tests rely on this to tell which row is hidden.
  static std::vector<std::string> numbered(const std::string& noun, int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) texts.push_back(noun + " " + std::to_string(i));
    return texts;
  }

  // Declared before scoped_, which is built from it. Members are destroyed in reverse order, so
  // the clock outlives the scope that installed it.
  ManualClock clock_;
  ScopedClock scoped_;
};

TEST_F(DashboardWidgetTest, DeltaChipsShowTheComparisonWithArrowsOnlyWhenItMatters) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // 0.49 is below the half percent that counts as a change, so this chip shows "0%" and neither
  // arrow.
  auto* flat = Gtk::make_managed<PeriodDeltaChip>(0.49, false);
  auto* up = Gtk::make_managed<PeriodDeltaChip>(12.34, false);
  auto* big = Gtk::make_managed<PeriodDeltaChip>(250.4, true);
  for (auto* chip : {flat, up, big}) row->pack_start(*chip, false, false);
  show(*row);
  EXPECT_NE(test::findByText(flat, "0%"), nullptr);
  EXPECT_NE(test::findByText(up, "+12,3%"), nullptr);
  EXPECT_NE(test::findByText(big, "+250%"), nullptr);
  // The third chip has lowerIsBetter set, so its rise is bad while its arrow still points up: tone
  // and direction are independent.
  EXPECT_EQ(big->delta().tone, PeriodDelta::Tone::bad);
  EXPECT_EQ(test::findByText(flat, iconText(glyph::arrowUp)), nullptr);
  EXPECT_EQ(test::findByText(flat, iconText(glyph::arrowDown)), nullptr);
  EXPECT_NE(test::findByText(up, iconText(glyph::arrowUp)), nullptr);
  EXPECT_NE(test::findByText(big, iconText(glyph::arrowUp)), nullptr);
  EXPECT_EQ(up->get_tooltip_text(), "So với kỳ trước cùng độ dài");
}

TEST_F(DashboardWidgetTest, PagerShowsTheRangeAndPagesOrOnlyTheCount) {
  std::vector<int> asked;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The third of three pages, which leaves only the way back. Both pagers write into asked, so a
  // stray report from the other would show up in it too.
  auto* paged = Gtk::make_managed<PagerFooter>(3, 45, 20, [&](int page) { asked.push_back(page); });
  // Twenty rows fill exactly one page, so this pager shows the plain count and has no buttons;
  // previous() is null then.
  auto* single = Gtk::make_managed<PagerFooter>(1, 20, 20, [&](int page) { asked.push_back(page); });
  column->pack_start(*paged, false, false);
  column->pack_start(*single, false, false);
  show(*column);
  EXPECT_NE(test::findByText(paged, "41\u201345 / 45"), nullptr);
  EXPECT_NE(test::findByText(paged, "3 / 3"), nullptr);
  EXPECT_FALSE(paged->next()->get_sensitive());
  ASSERT_TRUE(paged->previous()->get_sensitive());
  ASSERT_TRUE(test::click(*paged->previous()));
  // The callback receives the page wanted, 3 - 1 = 2, and not a step or a direction.
  EXPECT_EQ(asked, std::vector<int>{2});
  EXPECT_NE(test::findByText(single, "20 mục"), nullptr);
  EXPECT_EQ(single->previous(), nullptr);
}

TEST_F(DashboardWidgetTest, TileGridSharesTheRowAndWrapsToOneColumnWhenNarrow) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<std::vector<Gtk::Widget*>> grids;
  // The same three tiles are laid out at two widths on one page. Three columns need 3 * 160 + 2 *
  // 12 = 504 px, which 1000 offers; at 300 not even two fit, as they need 332.
  for (int width : {1000, 300}) {
    std::vector<Gtk::Widget*> tiles;
    for (const char* label : {"Chi phí", "Doanh thu", "Đơn hàng"}) {
      tiles.push_back(Gtk::make_managed<KpiTile>(KpiTileFields{label, "1.234", glyph::chart, status::ringing, {}, 4.2, false}));
    }
    page->pack_start(atWidth(*Gtk::make_managed<TileGrid>(tiles, 160), width), false, false);
    grids.push_back(tiles);
  }
  show(*page);
  // Two gaps of 12 px leave 976 px for three tiles, or 325.33 each. The division here gives 325,
  // and the tolerance of 1 takes up the rounding.
  for (auto* tile : grids[0]) EXPECT_NEAR(tile->get_allocated_width(), (1000 - 24) / 3, 1);
  EXPECT_EQ(grids[0][1]->get_allocation().get_y(), grids[0][0]->get_allocation().get_y());
  for (auto* tile : grids[1]) EXPECT_EQ(tile->get_allocated_width(), 300);
  // In a single column the second tile stands below the first, where in the wide grid the two
  // share a y.
  EXPECT_GT(grids[1][1]->get_allocation().get_y(), grids[1][0]->get_allocation().get_y());
}

TEST_F(DashboardWidgetTest, ATooLongKpiValueShrinksToFitTheTile) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* fits = Gtk::make_managed<KpiTile>(KpiTileFields{"Chi phí", "1.234", glyph::chart, status::ringing, {}, {}, false});
  auto* tooLong = Gtk::make_managed<KpiTile>(
      KpiTileFields{"Doanh thu", "123.456.789.012.345 ₫", glyph::chart, status::ringing, {}, {}, false});
  page->pack_start(atWidth(*fits, 200), false, false);
  page->pack_start(atWidth(*tooLong, 200), false, false);
  show(*page);
  // The shown size settles during layout, so it is read after the pending work has run.
  test::waitForIdle();
  EXPECT_EQ(fits->value().shownSize(), 21);
  EXPECT_LT(tooLong->value().shownSize(), 21);
  // The long value has to become smaller and stay whole: an ellipsis would hide digits of the
  // amount.
  EXPECT_FALSE(tooLong->value().get_layout()->is_ellipsized());
}

TEST_F(DashboardWidgetTest, TwoPanesStackBelow860Px) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<std::pair<Gtk::Widget*, Gtk::Widget*>> panes;
  // One pixel on either side of the switch at 860, each built with its own pair of panes.
  for (int width : {859, 860}) {
    auto* left = makeText("Trái", 13);
    auto* right = makeText("Phải", 13);
    page->pack_start(atWidth(*buildTwoPane(left, right), width), false, false);
    panes.emplace_back(left, right);
  }
  show(*page);
  test::waitForIdle();
  auto sideBySide = [](const std::pair<Gtk::Widget*, Gtk::Widget*>& p) {
    return p.first->get_allocation().get_y() == p.second->get_allocation().get_y();
  };
  EXPECT_FALSE(sideBySide(panes[0]));
  EXPECT_EQ(panes[0].first->get_allocated_width(), 859);
  EXPECT_TRUE(sideBySide(panes[1]));
  // After the 12 px gap 848 px are left, and the left pane takes three fifths of them: 848 * 3 / 5
  // = 508. The 2 px of tolerance cover rounding.
  EXPECT_NEAR(panes[1].first->get_allocated_width(), (860 - 12) * 3 / 5, 2);
}

TEST_F(DashboardWidgetTest, OnlyALoadingColumnShowsItsProgressBar) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Both columns have the same content, so the loading flag is the only difference between them.
  // Leaving it out means not loading.
  auto* loading = buildDashboardColumn({makeText("Tổng quan", 13)}, true);
  auto* idle = buildDashboardColumn({makeText("Tổng quan", 13)});
  page->pack_start(*loading, true, true);
  page->pack_start(*idle, true, true);
  show(*page);
  auto* bar = test::findByName(loading, "Đang tải");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->get_allocated_height(), 2);
  clock_.advance(300);  // pulses on the bar's own timer
  EXPECT_EQ(test::findByName(idle, "Đang tải"), nullptr);
}

TEST_F(DashboardWidgetTest, TableHeadersAreUpperCaseAndRowsReportTheirIndex) {
  std::vector<int> tapped;
  std::vector<std::vector<Gtk::Widget*>> rows;
  // One inner list per row, with a cell widget for each of the two columns declared below.
  for (const char* name : {"Facebook", "Google"}) rows.push_back({buildCellText(name, "Quảng cáo"), buildTabularText("12")});
  auto* table = Gtk::make_managed<DashboardTable>(
      std::vector<DashboardColumn>{{"Kênh", 3, false}, {"Đơn", 1, true}}, rows, 400, [&](int i) { tapped.push_back(i); });
  show(*table);
  // The title is given as "Kênh"; its accented letter has to be raised too, which a conversion
  // limited to ASCII would miss.
  EXPECT_NE(test::findByText(table, "KÊNH"), nullptr);
  // Index 1 is the second data row: the header isn't counted, neither in rowWidgets() nor in the
  // index reported.
  ASSERT_TRUE(test::click(*table->rowWidgets()[1]));
  EXPECT_EQ(tapped, std::vector<int>{1});
}

TEST_F(DashboardWidgetTest, BreakdownBarsShowSharesOnlyWithATotal) {
  auto format = [](double v) { return formatInteger(v); };
  // The total is 3 + 1 = 4, so the first bar's share is 75%.
  auto* bars = buildBreakdownBars({{"Zalo", 3, status::success, {}}, {"Email", 1, status::ringing, "mới"}}, format, "Trống");
  auto* zeros = buildBreakdownBars({{"Zalo", 0, status::success, {}}}, format, "Trống");
  auto* none = buildBreakdownBars({}, format, "Chưa có kênh");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (auto* w : {bars, zeros, none}) column->pack_start(*w, false, false);
  show(*column);
  EXPECT_NE(test::findByText(bars, "75%"), nullptr);
  // The note is looked up with its two trailing spaces, which belong to the text shown.
  EXPECT_NE(test::findByText(bars, "mới  "), nullptr);
  // With a total of 0 no share is shown at all, not even "0%".
  EXPECT_EQ(test::findByText(zeros, "0%"), nullptr);
  EXPECT_NE(test::findByText(none, "Chưa có kênh"), nullptr);
}

TEST_F(DashboardWidgetTest, SectionCardsFoldPastTheirLimitOrShowTheEmptyText) {
  // Exactly at the limit of 5: nothing is folded, and the toggle exists but is hidden.
  auto* five = Gtk::make_managed<FoldingSectionCard>("Theo hội thoại", labels(numbered("hội thoại", 5)), std::nullopt, 5, "hội thoại");
  // One row past the limit: five are shown and the toggle names the single one left.
  auto* six = Gtk::make_managed<FoldingSectionCard>("Theo hội thoại", labels(numbered("nhóm", 6)), std::nullopt, 5, "hội thoại");
  // An empty text takes the place of the rows even though a row was passed in. Such a card has no
  // toggle, so toggle() returns null and must be checked before use.
  auto* empty = Gtk::make_managed<FoldingSectionCard>("Tệp lớn nhất", labels({"tệp"}), std::string("Chưa có tệp"), 5, "tệp");
  // Without a limit all nine rows show, and the toggle is there but hidden.
  auto* unlimited = Gtk::make_managed<FoldingSectionCard>("Tất cả", labels(numbered("dòng", 9)), std::nullopt, std::nullopt, "dòng");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (auto* w : {five, six, empty, unlimited}) column->pack_start(*w, false, false);
  // The four cards together may be taller than the 700 px window; the scroller lets them keep
  // their height.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*column);
  show(*scroller);
  EXPECT_FALSE(five->toggle()->get_visible());
  EXPECT_NE(test::findByText(five, "hội thoại 5"), nullptr);
  EXPECT_TRUE(six->toggle()->get_visible());
  EXPECT_EQ(six->toggle()->label(), "Xem thêm 1 hội thoại");
  EXPECT_EQ(test::findByText(six, "nhóm 6"), nullptr);
  EXPECT_NE(test::findByText(empty, "Chưa có tệp"), nullptr);
  EXPECT_EQ(test::findByText(empty, "tệp"), nullptr);
  EXPECT_EQ(empty->toggle(), nullptr);
  EXPECT_NE(test::findByText(unlimited, "dòng 9"), nullptr);
  EXPECT_FALSE(unlimited->toggle()->get_visible());
}

TEST_F(DashboardWidgetTest, ACardShowingItsEmptyTextFreesTheRowsItWasGiven) {
  // The card takes charge of the rows handed to it, including those it never puts on screen. A
  // managed widget that gets no parent is not freed by any container, so the card has to do it.
  std::vector<Gtk::Widget*> rows = labels({"tệp 1", "tệp 2"});
  int freed = 0;
  for (Gtk::Widget* row : rows) {
    // Called as the C++ widget goes away, with the address of freed as its data. Each row adds
    // one, so 2 means that both are gone.
    row->add_destroy_notify_callback(&freed, [](void* count) -> void* {
      ++*static_cast<int*>(count);
      return nullptr;
    });
  }
  auto* empty = Gtk::make_managed<FoldingSectionCard>("Tệp lớn nhất", rows, std::string("Chưa có tệp"), 5, "tệp");
  show(*empty);
  EXPECT_EQ(freed, 2);
}

// Sends the pointer into (true) or out of (false) widget.
void crossPointer(Gtk::Widget& widget, bool in) {
  // Built by hand, so hover can be tested without moving the real pointer. The widget must be
  // realized, since the event needs its window.
  GdkEvent* event = gdk_event_new(in ? GDK_ENTER_NOTIFY : GDK_LEAVE_NOTIFY);
  // gdk_event_free drops the event's reference to the window, so one is taken here; without it the
  // widget would lose its own.
  event->crossing.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  // Says that the pointer came from or went to an ancestor. A crossing marked as inferior would
  // mean it is still over a child, which hover code commonly ignores.
  event->crossing.detail = GDK_NOTIFY_ANCESTOR;
  gtk_widget_event(widget.gobj(), event);
  gdk_event_free(event);
}

TEST_F(DashboardWidgetTest, TwelveDownloadedFilesFoldToFiveAndEachRowDeletesItsOwnFile) {
  std::vector<DownloadedFileEntry> files;
  for (const std::string& name : numbered("ảnh", 12)) {
    files.push_back({name, "/tmp/" + name + ".pdf", "", DownloadedFileKind::file, "3.4 MB", "Nhóm bán hàng", false});
  }
  // A name of blanks alone makes the row fall back to its kind and the path's extension in lower
  // case, "Video .mp4" for Clip.MP4.
  files[0] = {"  ", "/tmp/quay/Clip.MP4", "", DownloadedFileKind::video, "12 MB", "", false};
  // A pinned file has no delete button and shows a note that it is kept for good.
  files[1].pinned = true;
  std::vector<std::string> deleted;
  auto* list = Gtk::make_managed<FoldingFileList>(
      files, [&](const DownloadedFileEntry& f) { deleted.push_back(f.name); });
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*list);
  show(*scroller);
  // Five of the twelve files are shown, so the toggle offers the other 7.
  EXPECT_EQ(list->toggle()->label(), "Xem thêm 7 tệp");
  EXPECT_NE(test::findByText(list, "Video .mp4"), nullptr);
  // Size and origin share one line with a dot between them.
  EXPECT_NE(test::findByText(list, "3.4 MB · Nhóm bán hàng"), nullptr);
  EXPECT_NE(test::findByText(list, "ảnh 5"), nullptr);
  EXPECT_EQ(test::findByText(list, "ảnh 6"), nullptr);
  auto* pinned = dynamic_cast<DownloadedFileRow*>(test::findByName(list, "ảnh 2"));
  auto* plain = dynamic_cast<DownloadedFileRow*>(test::findByName(list, "ảnh 3"));
  ASSERT_NE(pinned, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pinned->deleteButton(), nullptr);
  EXPECT_NE(test::findByText(pinned, "Đã lưu vĩnh viễn"), nullptr);
  EXPECT_EQ(test::findByText(plain, "Đã lưu vĩnh viễn"), nullptr);

  ASSERT_TRUE(test::click(*list->toggle()));
  EXPECT_TRUE(list->expanded());
  EXPECT_EQ(list->toggle()->label(), "Thu gọn");
  // Looked up after the toggle was clicked, as the twelfth row is among those folded away before.
  auto* lastRow = dynamic_cast<DownloadedFileRow*>(test::findByName(list, "ảnh 12"));
  ASSERT_NE(lastRow, nullptr);
  DownloadedFileRow& last = *lastRow;
  // The row's actions are insensitive until the pointer enters, so they can't be pressed by
  // accident while unseen.
  EXPECT_FALSE(last.actions().is_sensitive());
  crossPointer(last, true);
  EXPECT_TRUE(last.actions().is_sensitive());
  EXPECT_EQ(last.actions().get_opacity(), 1);
  ASSERT_NE(last.deleteButton(), nullptr);
  // Emits the button's signal directly, with no pointer movement that could add crossings of its
  // own to the two sent here.
  last.deleteButton()->clicked();
  // The last of the twelve is deleted, which shows that a row hands over its own entry and not
  // that of a neighbour or of the first row.
  EXPECT_EQ(deleted, std::vector<std::string>{"ảnh 12"});
  crossPointer(last, false);
  EXPECT_FALSE(last.actions().is_sensitive());
}

TEST_F(DashboardWidgetTest, SettingsTilePutsItsControlBelowTheTextsUnder440PxInside) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<SettingsTile*> tiles;
  // The tile's own space at its two sides, 26 px. The limit of 440 applies to the room inside, so
  // the tiles are made 465 and 466 px wide to stand on either side of it.
  constexpr int kInsets = 14 + 12;
  for (int width : {439 + kInsets, 440 + kInsets}) {
    auto* tile = Gtk::make_managed<SettingsTile>(
        SettingsTileFields{"Âm thanh", std::string("Phát âm khi có tin mới"), nullptr, Gtk::make_managed<Gtk::Button>("Bật"),
                           glyph::notifications, std::nullopt});
    page->pack_start(atWidth(*tile, width), false, false);
    tiles.push_back(tile);
  }
  // A control wider than the room: at most 360 px at the end of a wide row, shrunk to the tile
  // below the texts.
  std::vector<Gtk::Widget*> wideControls;
  // These two become tiles[2] and tiles[3], and their controls wideControls[0] and
  // wideControls[1]; the checks below depend on that order.
  for (int width : {300, 800}) {
    auto* control = Gtk::make_managed<Gtk::DrawingArea>();
    // A minimum of 500 px is more than either tile grants, so the limit has to come from the tile
    // and not from the control.
    control->set_size_request(500, 30);
    auto* tile = Gtk::make_managed<SettingsTile>(
        SettingsTileFields{"Hình nền", std::nullopt, nullptr, control, std::nullopt, std::nullopt});
    page->pack_start(atWidth(*tile, width), false, false);
    tiles.push_back(tile);
    wideControls.push_back(control);
  }
  show(*page);
  test::waitForIdle();
  EXPECT_FALSE(tiles[0]->wideLayout());
  EXPECT_TRUE(tiles[1]->wideLayout());
  EXPECT_FALSE(tiles[2]->wideLayout());
  EXPECT_TRUE(tiles[3]->wideLayout());
  // The width is read from the control's parent, the part the tile limits. It gets 300 - 26 = 274
  // px in the narrow tile and is held to 360 px in the wide one.
  EXPECT_EQ(wideControls[0]->get_parent()->get_allocated_width(), 300 - 14 - 12);
  EXPECT_EQ(wideControls[1]->get_parent()->get_allocated_width(), 360);

  auto* subtitle = dynamic_cast<Gtk::Label*>(test::findByText(tiles[0], "Phát âm khi có tin mới"));
  ASSERT_NE(subtitle, nullptr);
  EXPECT_DOUBLE_EQ(test::lineHeightOf(*subtitle), 1.35);
}

TEST_F(DashboardWidgetTest, TheEmptyStateMessageSpacesItsLinesAt1_4) {
  auto* state = buildDashboardEmptyState(glyph::chart, "Chưa có dữ liệu", "Chọn kỳ khác để xem số liệu");
  show(*state);
  // findByText returns a general widget, while the line height is read from a Gtk::Label; the cast
  // and the check after it cover both a missing text and another kind of widget.
  auto* message = dynamic_cast<Gtk::Label*>(test::findByText(state, "Chọn kỳ khác để xem số liệu"));
  ASSERT_NE(message, nullptr);
  EXPECT_DOUBLE_EQ(test::lineHeightOf(*message), 1.4);
}

TEST_F(DashboardWidgetTest, TheRevealLabelLightsARowUpOnceFor1600Ms) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Starts with no label to reveal. The rows are added to the column afterwards, so they have to
  // be found when a label is set and not when the scope is made.
  auto* scope = Gtk::make_managed<SettingsRevealScope>(std::nullopt, *column);
  // This row has no key of its own and is found by its title, while the next one answers to the
  // key "language", which differs from its title.
  auto* byTitle = Gtk::make_managed<SettingsTile>(SettingsTileFields{"Âm thanh", std::nullopt, nullptr, nullptr, std::nullopt, std::nullopt});
  auto* byKey = Gtk::make_managed<SettingsTile>(
      SettingsTileFields{"Ngôn ngữ", std::nullopt, nullptr, nullptr, std::nullopt, std::string("language")});
  column->pack_start(*byTitle, false, false);
  column->pack_start(*byKey, false, false);
  show(*scope);
  scope->setRevealLabel(std::string("Âm thanh"));
  // Setting the label doesn't light the row at once: the reveal waits on the clock, and advancing
  // by 0 runs what is already due.
  clock_.advance(0);
  EXPECT_TRUE(byTitle->highlighted());
  EXPECT_FALSE(byKey->revealed());
  // The highlight has ended exactly at 1600 ms, with no further step needed.
  clock_.advance(1600);
  EXPECT_FALSE(byTitle->highlighted());
  scope->setRevealLabel(std::string("language"));
  clock_.advance(0);
  EXPECT_TRUE(byKey->highlighted());
  scope->setRevealLabel(std::nullopt);
  // The label goes back to the first title after having been empty. That row has had its reveal,
  // so it stays dark although the label matches again.
  scope->setRevealLabel(std::string("Âm thanh"));
  clock_.advance(0);
  EXPECT_FALSE(byTitle->highlighted());  // revealed once only
}

TEST_F(DashboardWidgetTest, ARevealedRowIsScrolledTo30PercentDownTheView) {
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<SettingsTile*> tiles;
  // Forty rows make the list far longer than the view, and row 20 is near its middle. The wanted
  // position is then inside the scroll range and isn't cut at either end.
  for (int i = 1; i <= 40; ++i) {
    tiles.push_back(Gtk::make_managed<SettingsTile>(
        SettingsTileFields{"Mục " + std::to_string(i), std::nullopt, nullptr, nullptr, std::nullopt, std::nullopt}));
    list->pack_start(*tiles.back(), false, false);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*list);
  auto* scope = Gtk::make_managed<SettingsRevealScope>(std::nullopt, *scroller);
  show(*scope);
  scope->setRevealLabel(std::string("Mục 20"));
  clock_.advance(0);
  // The scroll runs over time on the same clock, so it is taken past its end before the position
  // is read. The 296 ms are well within the 1600 ms of the highlight, which is therefore still on
  // below.
  clock_.advance(280 + 16);
  auto adjustment = scroller->get_vadjustment();
  int x = 0, y = 0;
  // Measured against the list and not the scroller, so y doesn't change with scrolling and can be
  // compared with the adjustment's value.
  ASSERT_TRUE(tiles[19]->translate_coordinates(*list, 0, 0, x, y));
  // The row's top should stand 30 percent down the view: with a page of 700 px the value would be
  // y - 210.
  EXPECT_NEAR(adjustment->get_value(), y - 0.3 * adjustment->get_page_size(), 1);
  EXPECT_TRUE(tiles[19]->highlighted());
}

TEST_F(DashboardWidgetTest, ChartWithoutValuesShowsTheEmptyStateAndHoverFillsTheLegend) {
  const std::vector<ChartSeries> series{{"sent", "Gửi", status::ringing}, {"failed", "Lỗi", status::loss}};
  // There is a row, but its values are all 0, and that counts as having no data just like having
  // no rows.
  auto* zeros = Gtk::make_managed<SeriesChart>(std::vector<Json>{{{"date", "2026-02-01"}, {"sent", 0}, {"failed", 0}}},
                                               series, 220, [](const Json& v) { return formatInteger(v); });
  auto* chart = Gtk::make_managed<SeriesChart>(
      std::vector<Json>{{{"date", "2026-02-01"}, {"sent", 1200}, {"failed", 3}},
                        {{"date", "2026-02-02"}, {"sent", "1500"}, {"failed", 0}},
                        {{"date", "2026-02-03"}, {"sent", 900}, {"failed", "x"}}},
      series, 220, [](const Json& v) { return formatInteger(v); });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*zeros, false, false);
  column->pack_start(*chart, false, false);
  show(*column);
  EXPECT_TRUE(zeros->empty());
  EXPECT_NE(test::findByText(zeros, "Chưa có số liệu trong kỳ"), nullptr);
  EXPECT_NE(test::findByText(chart, "02/02"), nullptr);  // the middle axis label
  EXPECT_EQ(chart->legendTexts(), (std::vector<std::string>{"Gửi", "Lỗi"}));
  // hoverAt takes a position in pixels, not a row index; 0 is the left edge and picks the first
  // row.
  chart->hoverAt(0);
  EXPECT_EQ(chart->hoverIndex(), 0);
  EXPECT_EQ(chart->legendTexts(), (std::vector<std::string>{"Gửi: 1.200", "Lỗi: 3"}));
  // Far beyond the right edge still picks the last row, whose "x" is shown as 0.
  chart->hoverAt(100000);
  EXPECT_EQ(chart->legendTexts(), (std::vector<std::string>{"Gửi: 900", "Lỗi: 0"}));
  // The pointer was on the third row, index 2, and just one row is left. Keeping the index would
  // read past the end, so update drops it.
  chart->update({{{"date", "2026-02-01"}, {"sent", 5}}}, series);
  EXPECT_EQ(chart->hoverIndex(), std::nullopt);  // past the new rows
  chart->hoverAt(std::nullopt);
  // With nothing hovered the legend is back to the bare series names.
  EXPECT_EQ(chart->legendTexts(), (std::vector<std::string>{"Gửi", "Lỗi"}));
}

}  // namespace
}  // namespace qv::ui
