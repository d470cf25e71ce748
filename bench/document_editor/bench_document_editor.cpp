// The document editor page (run it under tests/support/with-desktop):
// - view: a 1 MB document from its "doc_detail" answer to the end of the first frame that shows
//   its page, beside the read-only HTML view alone given the same HTML on the same white paper;
//   the median of three runs each;
// - typing: 200 keys pressed in the middle of that document in edit mode, each from its key press
//   to the end of the frame that shows it, the 95th percentile, beside the same in the bare editor
//   view over the same document.
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/documents/documents_editor.h"
#include "app/documents/documents_ui_editor_page.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/editor/bench_editor_support.h"
#include "bench/support/bench_first_frame.h"
#include "bench/support/bench_shell_session.h"

namespace {

using namespace qv;
using namespace qv::bench;

constexpr int kRuns = 3;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr const char* kDocumentId = "bench-1";

bool drawnHtml(ui::RichHtmlView* view) { return view && view->body() && view->body()->get_mapped(); }

ui::RichHtmlView* htmlViewIn(Gtk::Widget& widget) {
  if (auto* view = dynamic_cast<ui::RichHtmlView*>(&widget)) return view;
  ui::RichHtmlView* found = nullptr;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    container->forall([&](Gtk::Widget& child) {
      if (!found) found = htmlViewIn(child);
    });
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  BenchShellSession session("qv-bench-document-editor");
  std::unique_ptr<Scope> account = session.accountScope();
  const std::string html = largeDocumentHtml();
  server::AnswerLoad load;
  load.answer = Json{{"id", kDocumentId},       {"title", "Kế hoạch bán hàng năm"}, {"content", html},
                     {"can_edit", true},        {"auto_save", true},                 {"type_name", "Kế hoạch"},
                     {"status_name", "Đang soạn"}, {"version_number", 7},            {"uid", "KH-2026-07"}};
  load.loading = false;
  Scope scope(*account, {override(documents::documentDetailProvider(kDocumentId), load)});

  // The bare editor view first, as the editor's own benchmark runs it.
  std::unique_ptr<editor::RichEditorController> controller;
  editor::RichEditorView* editorView = nullptr;
  std::unique_ptr<Window> plain;
  timeLoad(
      [&]() -> Gtk::Widget* {
        controller = std::make_unique<editor::RichEditorController>(html);
        editorView = Gtk::make_managed<editor::RichEditorView>(fullEditorOptions(*controller));
        return editorView;
      },
      plain);
  pumpUntil([&] { return !controller->documentController().wholePending(); });
  plain->frames.waitFrames(30, [](const bool& done) { pumpUntil([&] { return done; }); });
  const double bareTyping = timeTyping(editorView->textArea(), *plain);
  std::fprintf(stderr, "bench_document_editor: bare editor typed\n");
  plain.reset();
  controller.reset();

  ui::RichHtmlView* bare = nullptr;
  const double bareView = timeFirstFrame(
      &scope,
      [&] {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        bare = Gtk::make_managed<ui::RichHtmlView>(html, nullptr, true);
        scroller->add(*bare);
        return scroller;
      },
      [&] { return drawnHtml(bare); }, kRuns, kWidth, kHeight);
  std::fprintf(stderr, "bench_document_editor: HTML view shown\n");

  documents::DocumentEditorPage* page = nullptr;
  const auto makePage = [&] { return page = Gtk::make_managed<documents::DocumentEditorPage>(kDocumentId); };
  const double view = timeFirstFrame(&scope, makePage, [&] { return page && drawnHtml(htmlViewIn(*page)); }, kRuns,
                                     kWidth, kHeight);
  std::fprintf(stderr, "bench_document_editor: page shown\n");

  // A page of its own for the typing, in edit mode once the whole document is in, in a window the
  // size of the bare editor's.
  auto shown = std::make_unique<FirstFrameWindow>(&scope, 900, 700);
  shown->root.child = makePage();
  shown->window.add(shown->root);
  shown->root.markDirty();
  View::rebuildDirtyViews();
  shown->root.show_all();
  pumpUntil([&] {
    View::rebuildDirtyViews();
    return page->session() && page->session()->controller() &&
           !page->session()->controller()->documentController().wholePending();
  });
  page->startEditing();
  pumpUntil([&] {
    View::rebuildDirtyViews();
    return page->editor() && page->editor()->get_mapped();
  });
  shown->frames.waitFrames(30, [](const bool& done) { pumpRebuildingViews(done); });
  const double pageTyping = timeTyping(page->editor()->view().textArea(), shown->window, shown->frames);
  std::fprintf(stderr, "bench_document_editor: page typed\n");
  shown->window.remove();
  shown.reset();

  std::printf("view: %.1f ms vs the HTML view alone: %.1f ms = %.2fx\n", view, bareView, view / bareView);
  std::printf("typing p95: %.2f ms vs the bare editor view: %.2f ms = %.2fx\n", pageTyping, bareTyping,
              pageTyping / bareTyping);
  return 0;
}
