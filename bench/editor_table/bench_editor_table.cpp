// A table block in one real window (run it under tests/support/with-desktop):
// - open: a document holding a 40 x 8 table from its stored HTML to the end of the editor's first
//   drawn frame, beside a GtkGrid of 320 plain GtkTextViews given the same texts; the median of
//   three runs each;
// - cell typing: 200 keys pressed in a cell in the middle of the table, each from its key press
//   to the end of the frame that shows it, the 95th percentile, beside the same in a plain view.
#include <gtkmm/grid.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/editor/blocks/editor_blocks_table.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/editor/bench_editor_support.h"
#include "tests/app/editor/editor_blocks_test_support.h"

namespace {

using namespace qv;
using namespace qv::bench;

constexpr int kRows = 40;
constexpr int kColumns = 8;
constexpr int kLoadRuns = 3;

std::string cellText(int row, int column) {
  return "Ô " + std::to_string(row + 1) + "." + std::to_string(column + 1) + " doanh thu";
}

std::string tableHtml() {
  std::string html = "<p>Báo cáo theo vùng</p><table style=\"width:100%;border-collapse:collapse\">";
  for (int r = 0; r < kRows; ++r) {
    html += "<tr>";
    for (int c = 0; c < kColumns; ++c) {
      html += "<td style=\"border:1px solid #c8ccd2;padding:6px 8px\">" + cellText(r, c) + "</td>";
    }
    html += "</tr>";
  }
  return html + "</table><p>Hết</p>";
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  const std::string html = tableHtml();

  std::unique_ptr<Window> shown;
  std::unique_ptr<editor::RichEditorController> controller;
  editor::RichEditorView* editorView = nullptr;
  const double load = medianLoad(
      [&]() -> Gtk::Widget* {
        if (controller) controller->dispose();
        controller = std::make_unique<editor::RichEditorController>(html);
        editor::RichEditorOptions options = fullEditorOptions(*controller);
        editorView = Gtk::make_managed<editor::RichEditorView>(std::move(options));
        return editorView;
      },
      shown, kLoadRuns);
  auto* table = dynamic_cast<editor::RichTableEmbedView*>(test::findEditorBlock(
      editorView, [](Gtk::Widget& widget) { return dynamic_cast<editor::RichTableEmbedView*>(&widget) != nullptr; }));
  auto* cell = table ? dynamic_cast<Gtk::TextView*>(table->cellEditor(kRows / 2, kColumns / 2)) : nullptr;
  if (cell == nullptr) {
    std::fprintf(stderr, "bench_editor_table: no cell editor found\n");
    return 1;
  }
  const double cellTyping = timeTyping(*cell, *shown);
  shown.reset();

  Gtk::TextView* plainView = nullptr;
  const double plainLoad = medianLoad(
      [&]() -> Gtk::Widget* {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        auto* grid = Gtk::make_managed<Gtk::Grid>();
        grid->set_column_homogeneous(true);
        for (int r = 0; r < kRows; ++r) {
          for (int c = 0; c < kColumns; ++c) {
            auto* view = Gtk::make_managed<Gtk::TextView>();
            view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
            view->get_buffer()->set_text(cellText(r, c));
            grid->attach(*view, c, r);
            if (r == kRows / 2 && c == kColumns / 2) plainView = view;
          }
        }
        scroller->add(*grid);
        return scroller;
      },
      shown, kLoadRuns);
  const double plainTyping = timeTyping(*plainView, *shown);
  shown.reset();
  if (controller) controller->dispose();

  std::printf("table open %d x %d: %.1f ms vs %d plain text views: %.1f ms = %.2fx\n", kRows, kColumns, load,
              kRows * kColumns, plainLoad, load / plainLoad);
  std::printf("cell typing p95: %.2f ms vs plain text view: %.2f ms = %.2fx\n", cellTyping, plainTyping,
              cellTyping / plainTyping);
  return 0;
}
