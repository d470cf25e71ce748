// The approvals inbox in one real window (run it under tests/support/with-desktop):
// - inbox: the list body given an answer of 150 items, to the end of the first frame that shows
//   its cards, beside a column of 150 plain label rows; the median of three runs each;
// - detail table: a detail section holding a 1,000-row, 8-column table to its first drawn frame,
//   beside a plain GtkGrid of the same 8,000 texts.
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/approvals/approvals_ui_card.h"
#include "app/approvals/approvals_ui_inbox.h"
#include "app/approvals/approvals_ui_sections.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_first_frame.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"

namespace {

using namespace qv;
using namespace qv::bench;

// Sizes both the scripted answer and the plain label column, which loops over the same answer, so
// the two sides hold equal numbers of rows and the printed counts follow.
constexpr int kItems = 150;
constexpr int kTableRows = 1000;
constexpr int kTableColumns = 8;
constexpr int kRuns = 3;

// The type cycles by index: i = 0 gives proposal with id 1 and code DX-1000, i = 1 gives thu_chi,
// i = 2 gives task, then it starts over, so the cards come in a fixed mix of kinds. The last item,
// i = 149, has id 150, code DX-1149 and amount 1,399,000.
Json listAnswer() {
  Json items = Json::array();
  for (int i = 0; i < kItems; ++i) {
    items.push_back({{"id", i + 1},
                     {"type", i % 3 == 0 ? "proposal" : i % 3 == 1 ? "thu_chi" : "task"},
                     {"code", "DX-" + std::to_string(1000 + i)},
                     {"title", "Đề xuất mua thiết bị văn phòng số " + std::to_string(i + 1)},
                     {"description", "Thay màn hình và bàn phím cho phòng kế toán"},
                     {"requested_by", {{"name", "Nguyễn Thị Hoa"}}},
                     {"requested_at", "2026-12-18T08:15:00+07:00"},
                     {"amount", 1250000 + i * 1000},
                     {"can_approve", true},
                     {"can_reject", true},
                     {"details", {{{"label", "Phòng ban"}, {"value", "Kế toán"}}, {{"label", "Số lượng"}, {"value", 3}}}}});
  }
  return Json{{"items", items}};
}

// Numbers from 1: row 0, column 0 reads "Ô 1.1" and the last cell "Ô 1000.8". Both tables take
// their texts from here, which keeps the text to lay out the same on either side.
std::string cellText(int row, int column) { return "Ô " + std::to_string(row + 1) + "." + std::to_string(column + 1); }

Json tableSection() {
  Json columns = Json::array(), rows = Json::array();
  for (int c = 0; c < kTableColumns; ++c) columns.push_back({{"label", "Cột " + std::to_string(c + 1)}});
  for (int r = 0; r < kTableRows; ++r) {
    Json row = Json::array();
    for (int c = 0; c < kTableColumns; ++c) row.push_back(cellText(r, c));
    rows.push_back(std::move(row));
  }
  return Json{{"kind", "table"}, {"title", "Bảng kê"}, {"columns", columns}, {"rows", rows}};
}

// make has to build a new widget at each call and reset the pointer that drawn reads, since one
// measurement covers several runs.
double timeShown(Scope* scope, const std::function<Gtk::Widget*()>& make, const std::function<bool()>& drawn) {
  return timeFirstFrame(scope, make, drawn, kRuns, 1100, 800);
}

// Without a scroller, content this tall would ask the window for its full height instead of
// fitting in the 800 px given.
Gtk::Widget* scrolled(Gtk::Widget* content) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*content);
  return scroller;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  // Declared before the scope taken from it, so it is destroyed after that scope.
  BenchShellSession session("qv-bench-approvals");
  std::unique_ptr<Scope> scope = session.accountScope();
  // Built once, outside the timed callbacks, so making the JSON does not count for either side.
  const Json answer = listAnswer();

  // Captured by reference in both lambdas: make stores the widget of the current run here and
  // drawn looks at that one.
  approvals::ApprovalsInboxBody* body = nullptr;
  const double inbox = timeShown(
      scope.get(),
      [&] {
        body = Gtk::make_managed<approvals::ApprovalsInboxBody>(answer);
        // The body can exist before it has cards, so emptiness is tested before begin() is read; a
        // mapped first card then ends the wait.
        return body;
      },
      [&] { return body != nullptr && !body->cards().empty() && body->cards().begin()->second->get_mapped(); });

  Gtk::Box* labels = nullptr;
  const double plainRows = timeShown(
      scope.get(),
      [&] {
        labels = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
        for (const Json& item : answer["items"]) labels->pack_start(*Gtk::make_managed<Gtk::Label>(item["title"].get<std::string>()), false, false);
        return scrolled(labels);
      },
      [&] { return labels != nullptr && labels->get_mapped(); });

  const Json section = tableSection();
  Gtk::Widget* table = nullptr;
  const double detail = timeShown(
      scope.get(),
      [&] {
        table = approvals::buildApprovalSection(section);
        return scrolled(table);
      },
      [&] { return table != nullptr && table->get_mapped(); });

  Gtk::Grid* grid = nullptr;
  const double plainGrid = timeShown(
      scope.get(),
      [&] {
        grid = Gtk::make_managed<Gtk::Grid>();
        for (int r = 0; r < kTableRows; ++r) {
          // attach takes left before top, hence the column index ahead of the row index.
          for (int c = 0; c < kTableColumns; ++c) grid->attach(*Gtk::make_managed<Gtk::Label>(cellText(r, c)), c, r);
        }
        return scrolled(grid);
      },
      [&] { return grid != nullptr && grid->get_mapped(); });

  // The ratio puts the app's widget over the plain one: 30 ms against 20 ms prints 1.50x, and more
  // than 1 means the app's is slower.
  std::printf("inbox: %d cards %.1f ms vs %d plain label rows: %.1f ms = %.2fx\n", kItems, inbox, kItems, plainRows,
              inbox / plainRows);
  std::printf("detail table: %d x %d %.1f ms vs plain GtkGrid: %.1f ms = %.2fx\n", kTableRows, kTableColumns, detail,
              plainGrid, detail / plainGrid);
  return 0;
}
