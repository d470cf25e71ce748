#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/scrollbar.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/core/core_diagnostic_log.h"
#include "app/core/core_log_file.h"
#include "app/core/core_log_upload.h"
#include "app/logviewer/logviewer_holders.h"
#include "app/logviewer/logviewer_rows.h"
#include "app/logviewer/logviewer_view.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_ui_sync_page.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::logviewer {
namespace {

namespace fs = std::filesystem;
using qv::test::findByName;
using qv::test::findByText;
using qv::test::waitForIdle;
using qv::test::waitUntil;

// 111 and 110 characters: only the first folds.
const std::string kLong(111, 'x');
const std::string kEdge(110, 'y');

class LogViewerUiTest : public qv::test::UiTest {
 protected:
  LogViewerUiTest() : qv::test::UiTest(900, 760) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }

  void SetUp() override {
    qv::test::UiTest::SetUp();
    g_autofree gchar* dir = g_dir_make_tmp("logviewer-XXXXXX", nullptr);
    folder = dir;
    // Ten lines, newest last: three errors, two warnings, five information lines.
    const std::int64_t now = manual.nowMicros();
    const std::pair<char, std::string> lines[] = {
        {'I', "[socket] connected to wss://chat.example.vn"},
        {'W', "[sync] catch-up took 4 s"},
        {'E', "[platform] Bad state: no element @ quorvel_app/shell/a.cpp:10 <- quorvel_app/shell/b.cpp:20"},
        {'I', "[outbox] sent 3 messages"},
        {'I', "[socket] " + kLong},
        {'I', "[intent] " + kEdge},
        {'W', "[media] download retried"},
        {'E', "[api] HTTP 500 from sales"},
        {'I', "[worker] started"},
        {'E', "[db] database is locked"},
    };
    std::int64_t at = now - 26LL * 3600 * 1'000'000;  // from yesterday into today
    for (const auto& [level, rest] : lines) {
      append(at, level, rest);
      at += 3LL * 3600 * 1'000'000;
    }
  }
  void TearDown() override {
    fs::remove_all(folder);
    qv::test::UiTest::TearDown();
  }

  void append(std::int64_t micros, char level, const std::string& rest) {
    std::ofstream(folder / "app.log", std::ios::app)
        << core::formatLogTime(core::localDateTimeAt(micros)) << " " << level << " " << rest << "\n";
  }

  // The embedded viewer in the window, its entries loaded.
  LogViewerContent& showViewer() {
    viewer = Gtk::make_managed<LogViewer>(true);
    viewer->content().setScope(&scope);
    show(*viewer);
    EXPECT_TRUE(waitUntil([&] { return viewer->content().shown().size() == 10; }));
    waitForIdle();
    return viewer->content();
  }
  // The dialog over an embedded viewer in the window (both kept in `anchor` and the result).
  Gtk::Window* openDialog() {
    anchor = Gtk::make_managed<LogViewer>(true);
    anchor->content().setScope(&scope);
    show(*anchor);
    Gtk::Window* dialog = showLogViewerDialog(anchor->content());
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
      EXPECT_TRUE(qv::test::waitForFrame(*dialog));
    }
    return dialog;
  }
  LogEntryRow* rowShowing(const std::string& message) {
    Gtk::Widget* label = findByText(viewer, message);
    for (Gtk::Widget* w = label; w; w = w->get_parent()) {
      if (auto* row = dynamic_cast<LogEntryRow*>(w)) return row;
    }
    return nullptr;
  }
  // Opens the row showing message (which must be expandable) with a click.
  void expand(const std::string& message) {
    LogEntryRow* row = rowShowing(message);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->expandable());
    ASSERT_TRUE(qv::test::click(*row));
    EXPECT_TRUE(waitUntil([&] { return rowShowing(message) && rowShowing(message)->expanded(); }));
    waitForIdle();
  }

  ManualClock manual{qv::clock().nowMillis()};
  ScopedClock scoped{manual};
  fs::path folder;
  // The folder is made in SetUp, before anything reads it.
  Scope scope{{overrideWith(currentLogsFolderProvider, [this](Ref&) { return std::optional<fs::path>(folder); }),
               override(connectionViewsProvider, &settings::buildSyncStatusViews),
               override(settings::syncFiguresProvider,
                        settings::SyncFigures{false, {2, 0}, 1, std::nullopt, std::nullopt}),
               override(session::workerProvider, static_cast<server::WorkerHandle*>(nullptr))}};
  LogViewer* viewer = nullptr;
  LogViewer* anchor = nullptr;
};

TEST_F(LogViewerUiTest, ShowsCountsFiltersSearchesExpandsAndCopies) {
  ui::installAppTheme(ui::Brightness::light);
  LogViewerContent& content = showViewer();

  for (const char* option : {"Tất cả 10", "Lỗi 3", "Cảnh báo 2", "Thông tin 5"}) {
    EXPECT_NE(findByName(viewer, option), nullptr) << option;
  }
  EXPECT_NE(findByText(viewer, "Đang mất kết nối máy chủ"), nullptr);
  EXPECT_NE(findByText(viewer, "Vẫn xem và soạn tin bình thường. 3 việc đang chờ sẽ tự gửi khi có mạng."), nullptr);
  EXPECT_NE(findByName(viewer, "Nối lại ngay"), nullptr);
  EXPECT_NE(findByText(viewer, "10 dòng"), nullptr);

  // 111 characters fold and open on a click; 110 characters never fold.
  LogEntryRow* edge = rowShowing(kEdge);
  ASSERT_NE(edge, nullptr);
  EXPECT_FALSE(edge->expandable());
  qv::test::click(*edge);
  waitForIdle();
  EXPECT_FALSE(rowShowing(kEdge)->expanded());
  expand(kLong);
  screenshot("log-viewer-light");

  // The search matches the category name of "socket"; the counts stay those of all entries.
  auto* search = dynamic_cast<Gtk::Entry*>(findByName(viewer, "Tìm trong nhật ký…"));
  ASSERT_NE(search, nullptr);
  search->set_text("kết nối");
  EXPECT_TRUE(waitUntil([&] { return content.shown().size() == 2; }));
  for (const LogEntry& e : content.shown()) EXPECT_EQ(e.tag, "socket");
  waitForIdle();
  EXPECT_NE(findByName(viewer, "Lỗi 3"), nullptr);
  EXPECT_TRUE(rowShowing(kLong)->expanded());  // kept across the rebuild

  Gtk::Widget* copy = findByName(viewer, "Sao chép 2 dòng đang hiện");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(qv::test::click(*copy));
  EXPECT_TRUE(waitUntil([&] { return findByText(viewer, "Đã sao chép 2 dòng nhật ký.") != nullptr; }));

  // Errors only, and a search with no match.
  search->set_text("");
  ASSERT_TRUE(waitUntil([&] { return content.shown().size() == 10; }));
  waitForIdle();
  auto* errorsOption = static_cast<Gtk::Button*>(findByName(viewer, "Lỗi 3"));
  ASSERT_TRUE(qv::test::click(*errorsOption));
  EXPECT_TRUE(waitUntil([&] { return content.shown().size() == 3; }));
  // The chosen option rises to the surface colour over a short transition (150 ms).
  auto* face = dynamic_cast<ui::FillBox*>(errorsOption->get_child());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->running());
  manual.advance(200);
  EXPECT_TRUE(waitUntil([&] { return !face->running(); }));
  EXPECT_EQ(face->shownFill(), ui::AppPalette::of(*face).surface);
  search->set_text("không có dòng này");
  EXPECT_TRUE(waitUntil([&] { return findByText(viewer, "Không có dòng nào khớp bộ lọc.") != nullptr; }));
}

TEST_F(LogViewerUiTest, DarkThemeWithOneRowExpanded) {
  ui::installAppTheme(ui::Brightness::dark);
  showViewer();
  expand("Bad state: no element");  // its frames show below it
  Gtk::Widget* frames = findByText(viewer, "quorvel_app/shell/a.cpp:10\nquorvel_app/shell/b.cpp:20");
  ASSERT_NE(frames, nullptr);
  EXPECT_DOUBLE_EQ(qv::test::lineHeightOf(*frames), 1.45);
  screenshot("log-viewer-dark");
}

TEST_F(LogViewerUiTest, TheDialogStaysWithin860PixelsAndTheScreenHeightLess60) {
  ui::installAppTheme(ui::Brightness::light);
  Gtk::Window* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  const int screenHeight = dialog->get_screen()->get_height();
  dialog->resize(4000, 4000);
  waitForIdle();
  ASSERT_TRUE(qv::test::waitForFrame(*dialog));
  int width = 0;
  int height = 0;
  dialog->get_size(width, height);
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 860);
  EXPECT_LE(height, screenHeight - 60);
  Gtk::Widget* close = findByName(dialog, "Đóng");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(qv::test::click(*close));
  waitForIdle();
}

TEST_F(LogViewerUiTest, SizeChecksReloadWhileShownAndStopWhenTheDialogCloses) {
  ui::installAppTheme(ui::Brightness::light);
  Gtk::Window* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  auto reloads = [&] { return scope.read(logReloadProvider); };

  const int before = reloads();
  manual.advance(kLogSizeCheckMs);  // the first check always reloads
  EXPECT_TRUE(waitUntil([&] { return reloads() == before + 2; }));  // the dialog's and the window's viewer
  append(manual.nowMicros(), 'I', "[sync] one more line");
  manual.advance(kLogSizeCheckMs);
  EXPECT_TRUE(waitUntil([&] { return reloads() == before + 4; }));

  Gtk::Widget* close = findByName(dialog, "Đóng");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(qv::test::click(*close));
  waitForIdle();
  anchor->get_parent()->remove(*anchor);  // the window's viewer goes too
  delete anchor;
  waitForIdle();
  EXPECT_EQ(manual.pendingTimers(), 0u);  // no timer of a closed view is left to fire

  const int closedAt = reloads();
  append(manual.nowMicros(), 'E', "[sync] after the viewer closed");
  manual.advance(3 * kLogSizeCheckMs);
  waitForIdle();
  EXPECT_EQ(reloads(), closedAt);
}

TEST_F(LogViewerUiTest, SendsTheLogToSupportAndClearsIt) {
  ui::installAppTheme(ui::Brightness::light);
  qv::test::TestServer server;
  core::DiagnosticLog::instance().setDiagnosticsServer(server.baseUrl());
  showViewer();

  ASSERT_TRUE(qv::test::click(*findByName(viewer, "Gửi nhật ký cho hỗ trợ")));
  EXPECT_TRUE(waitUntil([&] { return findByText(viewer, "Đã gửi nhật ký. Mã hỗ trợ: PORT-1") != nullptr; }));
  server.script(Json::array({{{"path", "/api/v1/diag/client-log"}, {"status", 500}, {"body", "oops"}}}));
  ASSERT_TRUE(qv::test::click(*findByName(viewer, "Gửi nhật ký cho hỗ trợ")));
  EXPECT_TRUE(waitUntil([&] { return findByText(viewer, "Không gửi được nhật ký: HTTP 500") != nullptr; }));

  ASSERT_TRUE(qv::test::click(*findByName(viewer, "Xoá nhật ký")));
  EXPECT_TRUE(waitUntil([&] {
    return findByText(viewer, "Chưa có hoạt động nào được ghi — mọi thứ đang chạy êm.") != nullptr;
  }));
  EXPECT_FALSE(fs::exists(folder / "app.log"));
  core::DiagnosticLog::instance().setDiagnosticsServer(core::defaultDiagnosticsServerUrl());
}

// The filter layout around the search field: 0 stacked, 1 side by side.
int filterLayoutCase(Gtk::Widget* root) {
  Gtk::Widget* search = findByName(root, "Tìm trong nhật ký…");
  for (Gtk::Widget* w = search; w; w = w->get_parent()) {
    if (auto* layout = dynamic_cast<WidthSwitch*>(w)) return layout->shownCase();
  }
  return -1;
}

// Each tab's label is laid out on one line: no word of it broken onto a second.
void expectTabsOnOneLine(Gtk::Widget* viewer, int width) {
  for (const char* tab : {"Tất cả", "Lỗi", "Cảnh báo", "Thông tin"}) {
    auto* label = dynamic_cast<Gtk::Label*>(findByText(viewer, tab));
    ASSERT_NE(label, nullptr) << tab;
    EXPECT_EQ(label->get_layout()->get_line_count(), 1) << tab << " at " << width;
    int least = 0, natural = 0;
    label->get_preferred_width(least, natural);
    EXPECT_GE(label->get_allocated_width(), natural) << tab << " at " << width;
  }
}

// The bar sits beside the search only when the bar fits on one line and the search keeps room for
// its placeholder; below that (also from 560 px up, e.g. the settings' content at 900 px) it
// stacks above the search, and no tab ever breaks its word.
TEST_F(LogViewerUiTest, TheFilterBarStacksAboveTheSearchFieldWhenOneRowDoesNotFit) {
  ui::installAppTheme(ui::Brightness::light);
  showViewer();
  Gtk::Widget* search = findByName(viewer, "Tìm trong nhật ký…");
  ASSERT_NE(search, nullptr);
  Gtk::Widget* bar = findByName(viewer, "Tất cả 10");
  while (bar && !dynamic_cast<LogLevelFilterBar*>(bar)) bar = bar->get_parent();
  ASSERT_NE(bar, nullptr);
  int barLeast = 0, barNatural = 0;
  bar->get_preferred_width(barLeast, barNatural);
  const int together = std::max(kLogFilterRowMinWidth, barNatural + kLogFilterRowGap + kLogSearchLeastWidth);
  EXPECT_GT(together, kLogFilterRowMinWidth) << "the bar and the search need more than the old fixed threshold";
  for (const auto& [width, layoutCase] : {std::pair{kLogFilterRowMinWidth, 0}, std::pair{together - 1, 0},
                                          std::pair{together, 1}, std::pair{860, 1}}) {
    auto layoutOf = [&] {
      Gtk::Widget* layout = findByName(viewer, "Tìm trong nhật ký…");
      while (layout && !dynamic_cast<WidthSwitch*>(layout)) layout = layout->get_parent();
      return layout;
    };
    Gtk::Widget* layout = layoutOf();
    ASSERT_NE(layout, nullptr);
    // The row spans the window less nothing (embedded: no side margins).
    window().resize(width + (window().get_allocated_width() - layout->get_allocated_width()), 760);
    EXPECT_TRUE(waitUntil([&, w = width] {
      Gtk::Widget* now = layoutOf();
      return now && now->get_allocated_width() == w;
    })) << width;
    waitForIdle();
    EXPECT_EQ(filterLayoutCase(viewer), layoutCase) << width;
    expectTabsOnOneLine(viewer, width);
    search = findByName(viewer, "Tìm trong nhật ký…");
    EXPECT_GE(search->get_allocated_width(), layoutCase == 1 ? kLogSearchLeastWidth : width - 1) << width;
    if (layoutCase == 0) {
      // The options fit in the stacked row: no scroll bar sits under them.
      Gtk::ScrolledWindow* strip = nullptr;
      for (Gtk::Widget* w = findByName(viewer, "Tất cả 10"); w && !strip; w = w->get_parent()) {
        strip = dynamic_cast<Gtk::ScrolledWindow*>(w);
      }
      ASSERT_NE(strip, nullptr);
      ASSERT_NE(strip->get_hscrollbar(), nullptr);
      EXPECT_FALSE(strip->get_hscrollbar()->get_mapped());
    }
  }
}

}  // namespace
}  // namespace qv::logviewer
