// The rich editor in one real window (run it under tests/support/with-desktop):
// - load: from the stored HTML of a 1 MB document to the end of the editor's first drawn frame,
//   beside a plain GtkTextView given the same text, the median of three runs each, and for the
//   editor also to the first frame that shows the whole document, read off the interface thread;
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
#include "bench/support/bench_frames.h"

namespace {

using namespace qv;

constexpr std::size_t kDocumentBytes = 1'000'000;
constexpr int kKeys = 200;
constexpr int kLoadRuns = 3;

void pumpUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

std::string largeHtml() {
  std::string html;
  const char* bytes = std::getenv("QV_BENCH_EDITOR_BYTES");  // a smaller document for a quick look
  const std::size_t size = bytes ? std::strtoul(bytes, nullptr, 10) : kDocumentBytes;
  for (int i = 0; html.size() < size; ++i) {
    if (i % 20 == 0) html += "<h2>Phần " + std::to_string(i / 20) + "</h2>";
    html += "<p>Đoạn " + std::to_string(i) +
            " nói về kế hoạch <strong>bán hàng</strong> của quý, với các mục tiêu <em>rõ ràng</em> và số liệu "
            "từng tháng cho mỗi nhóm khách hàng trong vùng.</p>";
    if (i % 7 == 0) html += "<ul><li>Mục một</li><li>Mục hai</li></ul>";
  }
  return html;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * 0.95))];
}

struct Window {
  Window() {
    window.set_default_size(900, 700);
    window.show_all();
    frames.attach(GTK_WIDGET(window.gobj()));
  }
  Gtk::Window window;
  bench::AfterPaintHook frames;
};

// Shows the widget that make() builds in a fresh window; milliseconds to its first frame.
double timeLoad(const std::function<Gtk::Widget*()>& make, std::unique_ptr<Window>& shown) {
  shown = std::make_unique<Window>();
  shown->frames.waitFrames(2, [](const bool& done) { pumpUntil([&] { return done; }); });
  Gtk::Widget* widget = nullptr;
  return shown->frames.timeFirstFrame(
      [&] {
        widget = make();
        shown->window.add(*widget);
        widget->show_all();
      },
      [&] { return widget != nullptr && widget->get_mapped(); },
      [](const bool& done) { pumpUntil([&] { return done; }); });
}

// A key event handed to the window as the display would, whichever window has the focus.
void sendKey(GdkWindow* window, GdkEventType type) {
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_a;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)), GDK_KEY_a, &keys,
                                        &count) && count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Presses kKeys keys in the view, each timed from the press to the frame that shows it.
double timeTyping(Gtk::TextView& view, Window& shown) {
  auto buffer = view.get_buffer();
  buffer->place_cursor(buffer->get_iter_at_offset(buffer->get_char_count() / 2));
  view.grab_focus();
  shown.window.present();
  shown.frames.waitFrames(2, [](const bool& done) { pumpUntil([&] { return done; }); });
  std::vector<double> times;
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(shown.window.gobj()));
  for (int i = 0; i < kKeys; ++i) {
    const int before = buffer->get_char_count();
    const std::int64_t start = g_get_monotonic_time();
    sendKey(target, GDK_KEY_PRESS);
    sendKey(target, GDK_KEY_RELEASE);
    bool done = false;
    shown.frames.afterPaint = [&] {
      if (buffer->get_char_count() == before) return shown.frames.requestFrame();
      times.push_back(static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
      shown.frames.afterPaint = nullptr;
      done = true;
    };
    shown.frames.requestFrame();
    pumpUntil([&] { return done; });
  }
  return percentile95(times);
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  const std::string html = largeHtml();
  editor::RichEditorController probe(html);
  const std::string text = probe.documentController().plainText();

  std::vector<double> editorLoads, plainLoads;
  std::unique_ptr<Window> shown;
  std::unique_ptr<editor::RichEditorController> controller;
  editor::RichEditorView* editorView = nullptr;
  Gtk::TextView* plainView = nullptr;
  std::vector<double> wholeLoads;
  for (int run = 0; run < kLoadRuns; ++run) {
    editorLoads.push_back(timeLoad(
        [&]() -> Gtk::Widget* {
          controller = std::make_unique<editor::RichEditorController>(html);
          editor::RichEditorOptions options;
          options.controller = controller.get();
          options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
          options.features = editor::richFullFeatures();
          options.expand = true;
          options.showWordCount = true;
          options.onChanged = [](const std::string&) {};
          editorView = Gtk::make_managed<editor::RichEditorView>(std::move(options));
          return editorView;
        },
        shown));
    const std::int64_t firstFrame = g_get_monotonic_time();
    pumpUntil([&] { return !controller->documentController().wholePending(); });
    shown->frames.waitFrames(1, [](const bool& done) { pumpUntil([&] { return done; }); });
    wholeLoads.push_back(editorLoads.back() + static_cast<double>(g_get_monotonic_time() - firstFrame) / 1000.0);
    if (run + 1 < kLoadRuns) shown.reset();
  }
  std::fprintf(stderr, "bench_editor: editor loaded\n");
  const double editorTyping = timeTyping(editorView->textArea(), *shown);
  std::fprintf(stderr, "bench_editor: editor typed\n");
  shown.reset();
  for (int run = 0; run < kLoadRuns; ++run) {
    plainLoads.push_back(timeLoad(
        [&]() -> Gtk::Widget* {
          auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
          plainView = Gtk::make_managed<Gtk::TextView>();
          plainView->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
          plainView->get_buffer()->set_text(text);
          scroller->add(*plainView);
          return scroller;
        },
        shown));
    if (run + 1 < kLoadRuns) shown.reset();
  }
  const double plainTyping = timeTyping(*plainView, *shown);
  shown.reset();

  const double load = median(editorLoads), plainLoad = median(plainLoads);
  std::printf("load 1 MB: %.1f ms vs plain text view: %.1f ms = %.2fx\n", load, plainLoad, load / plainLoad);
  std::printf("whole 1 MB shown: %.1f ms\n", median(wholeLoads));
  std::printf("typing p95: %.2f ms vs plain text view: %.2f ms = %.2fx\n", editorTyping, plainTyping,
              editorTyping / plainTyping);
  return 0;
}
