// The streamed answers' frames in one real window (run it under tests/support/with-desktop):
// - the writer: 40 KB of Markdown in 2,000 chunks streamed into the AI writer's result editor,
//   the 95th percentile of the frames painted meanwhile, beside one load of the final text;
// - the command bar: 2,000 chunks streamed into its preview, the 95th percentile of the frames,
//   beside one render of the final preview.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ai/assist/editor/assist_editor_command_bar.h"
#include "app/ai/assist/writer/assist_writer_state.h"
#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_stats.h"

namespace {

using namespace qv;
using bench::pumpUntil;

constexpr int kChunks = 2000;
constexpr int kChunksPerTick = 4;

// 2,000 pieces of about 20 bytes that make 40 KB of Markdown: headings, paragraphs, lists.
std::vector<std::string> chunks() {
  std::vector<std::string> out;
  for (int i = 0; i < kChunks; ++i) {
    std::string piece = i % 100 == 0 ? "\n\n## Mục " + std::to_string(i / 100) + "\n\n" : "";
    // Every 25th piece, from 24 on, opens a bullet; the others add words to whatever line is open,
    // so text after a bullet runs on in it. Sizes are UTF-8 bytes: the plain words take 19 and get
    // one space of padding, while piece 0, with its heading, is already 33 and stays as it is.
    piece += i % 25 == 24 ? "\n- ý chính số " + std::to_string(i) : "chữ viết thêm ";
    while (piece.size() < 20) piece += ' ';
    out.push_back(piece);
  }
  return out;
}

// A window on screen with its frame hook. The constructor shows the window before attaching the
// hook and then waits two frames, so the opening paints fall outside later timings.
struct Shown {
  Shown() {
    window.set_default_size(900, 800);
    window.show_all();
    frames.attach(GTK_WIDGET(window.gobj()));
    waitFrames(2);
  }
  void waitFrames(int n) {
    frames.waitFrames(n, [](const bool& done) { pumpUntil([&] { return done; }); });
  }
  // The frames painted while feed streams every chunk, a few per main-loop tick; their p95.
  double streamFrames(const std::vector<std::string>& pieces, const std::function<void(const std::string&)>& feed) {
    // Each interval runs from one after-paint call to the next, so it takes in the feeding done
    // between them. The first counts from just before streaming starts.
    std::vector<double> intervals;
    std::int64_t last = g_get_monotonic_time();
    bool streaming = true;
    frames.afterPaint = [&] {
      const std::int64_t now = g_get_monotonic_time();
      intervals.push_back(static_cast<double>(now - last) / 1000.0);
      last = now;
      // Each paint asks for the next, which keeps frames coming while text arrives; once streaming
      // is false the chain ends.
      if (streaming) frames.requestFrame();
    };
    frames.requestFrame();
    std::size_t next = 0;
    std::string text;
    pumpUntil([&] {
      for (int i = 0; i < kChunksPerTick && next < pieces.size(); ++i) {
        text += pieces[next++];
        // The handler gets the whole text so far and not the new piece alone, four times a tick:
        // the first tick passes 33, 53, 73 and 93 bytes.
        feed(text);
      }
      g_main_context_iteration(nullptr, FALSE);
      return next >= pieces.size();
    });
    streaming = false;
    // The callback refers to locals of this method, so it must be gone before the return.
    frames.afterPaint = nullptr;
    return intervals.empty() ? 0 : bench::percentile95(intervals);
  }
  Gtk::Window window;
  // Declared after window, so it is destroyed first, while the widget it is attached to still
  // exists.
  bench::AfterPaintHook frames;
};

// Starts no job: run only hands its two callbacks out through partial and done, and the benchmark
// then plays the answer itself. Both are held by reference, so they must outlive the state that
// uses these services.
ai::AiWriterServices writerServices(ai::CliChunkHandler& partial, ai::AiJobDone& done) {
  ai::AiWriterServices services;
  services.entries = [] { return std::vector<ai::AiChoice>{{"cli:claude", "Claude Code", "", nullptr, std::nullopt}}; };
  services.run = [&partial, &done](const std::string&, const std::string&, const std::string&, ai::CliChunkHandler onPartial,
                                   const std::string&, ai::AiJobDone finished) {
    partial = std::move(onPartial);
    done = std::move(finished);
  };
  return services;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  const std::vector<std::string> pieces = chunks();
  std::string finalText;
  for (const std::string& piece : pieces) finalText += piece;

  double writerP95 = 0, writerLoad = 0;
  {
    Shown shown;
    ai::CliChunkHandler partial;
    ai::AiJobDone done;
    ai::AiWriterState state(writerServices(partial, done));
    editor::RichEditorOptions options;
    options.controller = &state.editor();
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    options.minLines = 14;
    auto* view = Gtk::make_managed<editor::RichEditorView>(std::move(options));
    shown.window.add(*view);
    view->show_all();
    shown.waitFrames(3);
    state.setPrompt("Viết bài");
    // Must reach services.run, which fills partial, before the stream below calls it.
    state.write();
    writerP95 = shown.streamFrames(pieces, [&](const std::string& text) { partial(text); });
    done({finalText, "Claude Code · trên máy", std::nullopt});
    shown.waitFrames(3);
    // Converted before the timing, so the load figure covers loadHtml and its first frame, not the
    // Markdown conversion.
    const std::string html = ai::aiMarkdownToHtml(finalText);
    writerLoad = shown.frames.timeFirstFrame([&] { state.editor().loadHtml(html); }, [] { return true; },
                                             [](const bool& finished) { pumpUntil([&] { return finished; }); });
  }

  double barP95 = 0, barRender = 0;
  {
    Shown shown;
    editor::RichEditorController controller(std::string("<p>Một đoạn văn.</p>"));
    ai::CliChunkHandler partial;
    ai::AiJobDone done;
    ai::EditorAiServices services;
    services.entries = [] { return std::vector<ai::AiChoice>{{"cli:claude", "Claude Code", "", nullptr, std::nullopt}}; };
    services.run = [&](const std::string&, const std::string&, const std::string&, ai::CliChunkHandler onPartial,
                       ai::AiJobDone finished) {
      partial = std::move(onPartial);
      done = std::move(finished);
    };
    auto* bar = Gtk::make_managed<ai::EditorAiCommandBar>(controller, ui::RichEditorTheme::of(ui::AppPalette::light()),
                                                          [] {}, nullptr, [] { return std::string(); }, services);
    shown.window.add(*bar);
    bar->show_all();
    shown.waitFrames(3);
    bar->state().run("Viết tiếp");
    shown.waitFrames(3);
    barP95 = shown.streamFrames(pieces, [&](const std::string& text) { partial(text); });
    // The last streamed text is painted before the final render is timed, so its frame is not
    // taken for that one.
    shown.waitFrames(3);
    // One render of the final preview: the answer in, drawn once the preview's buttons show.
    barRender = shown.frames.timeFirstFrame([&] { done({finalText, "Claude Code · trên máy", std::nullopt}); },
                                            [&] { return !bar->state().busy(); },
                                            [](const bool& finished) { pumpUntil([&] { return finished; }); });
  }

  // A load time of zero prints 0.00x instead of dividing; 12 ms against 24 ms gives 0.50x.
  std::printf("writer stream, 40 KB in 2,000 chunks, frame p95: %.1f ms vs one load of the final text: %.1f ms = %.2fx\n",
              writerP95, writerLoad, writerLoad > 0 ? writerP95 / writerLoad : 0.0);
  std::printf("command bar preview, 2,000 chunks, frame p95: %.1f ms vs one render of the final preview: %.1f ms = %.2fx\n",
              barP95, barRender, barRender > 0 ? barP95 / barRender : 0.0);
  return 0;
}
