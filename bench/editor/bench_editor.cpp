// The rich editor in one real window (run it under tests/support/with-desktop):
// - load: from the stored HTML of a 1 MB document to the end of the editor's first drawn frame,
//   beside a plain GtkTextView given the same text, the median of three runs each, and for the
//   editor also to the first frame that shows the whole document, read off the interface thread,
//   and the longest the window is held meanwhile by one piece of work;
// - typing: 200 keys pressed in the middle of that document, each from its key press to the end
//   of the frame that shows it, the 95th percentile, beside the same in the plain view.
#include <gdk/gdk.h>
#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/editor/bench_editor_support.h"

namespace {

using namespace qv;
using namespace qv::bench;

constexpr int kLoadRuns = 3;

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  const std::string html = largeDocumentHtml();
  editor::RichEditorController probe(html);
  const std::string text = probe.documentController().plainText();

  std::unique_ptr<Window> shown;
  std::unique_ptr<editor::RichEditorController> controller;
  editor::RichEditorView* editorView = nullptr;
  Gtk::TextView* plainView = nullptr;
  std::vector<double> editorLoads;
  std::vector<double> wholeLoads;
  std::vector<double> stalls;
  for (int run = 0; run < kLoadRuns; ++run) {
    if (run > 0) shown.reset();
    editorLoads.push_back(timeLoad(
        [&]() -> Gtk::Widget* {
          controller = std::make_unique<editor::RichEditorController>(html);
          editor::RichEditorOptions options = fullEditorOptions(*controller);
          options.showWordCount = true;
          options.onChanged = [](const std::string&) {};
          editorView = Gtk::make_managed<editor::RichEditorView>(std::move(options));
          return editorView;
        },
        shown));
    // A long text shows its head first; the whole follows from a worker.
    const std::int64_t firstFrame = g_get_monotonic_time();
    // The longest the window is held by one piece of work, not by waiting for the next event.
    std::int64_t longest = 0;
    const auto pumpTimed = [&longest](const std::function<bool()>& done) {
      while (!done()) {
        const std::int64_t start = g_get_monotonic_time();
        if (g_main_context_iteration(nullptr, FALSE)) {
          longest = std::max(longest, g_get_monotonic_time() - start);
        } else {
          g_usleep(200);
        }
      }
    };
    const auto pumpFrames = [&pumpTimed](const bool& done) { pumpTimed([&] { return done; }); };
    pumpTimed([&] { return !controller->documentController().wholePending(); });
    shown->frames.waitFrames(1, pumpFrames);
    wholeLoads.push_back(editorLoads.back() + static_cast<double>(g_get_monotonic_time() - firstFrame) / 1000.0);
    // Later frames too: laying out the rest of the text must not hold the window either.
    shown->frames.waitFrames(30, pumpFrames);
    stalls.push_back(static_cast<double>(longest) / 1000.0);
  }
  const double load = median(editorLoads);
  std::fprintf(stderr, "bench_editor: editor loaded\n");
  const double editorTyping = timeTyping(editorView->textArea(), *shown);
  std::fprintf(stderr, "bench_editor: editor typed\n");
  shown.reset();
  const double plainLoad = medianLoad(
      [&]() -> Gtk::Widget* {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        plainView = Gtk::make_managed<Gtk::TextView>();
        plainView->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        plainView->get_buffer()->set_text(text);
        scroller->add(*plainView);
        return scroller;
      },
      shown, kLoadRuns);
  const double plainTyping = timeTyping(*plainView, *shown);
  shown.reset();

  std::printf("load 1 MB: %.1f ms vs plain text view: %.1f ms = %.2fx\n", load, plainLoad, load / plainLoad);
  std::printf("whole 1 MB shown: %.1f ms\n", median(wholeLoads));
  std::printf("longest stall of the window meanwhile: %.1f ms\n", median(stalls));
  std::printf("typing p95: %.2f ms vs plain text view: %.2f ms = %.2fx\n", editorTyping, plainTyping,
              editorTyping / plainTyping);
  return 0;
}
