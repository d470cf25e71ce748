// What the editor's benchmarks share: a window whose frames are timed, the time from building
// a widget to its first frame, and keys typed into a text view timed to the frames that show them.
#pragma once

#include <gdk/gdk.h>
#include <glib.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_view.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_stats.h"

namespace qv::bench {

inline constexpr int kKeys = 200;
inline constexpr std::size_t kDocumentBytes = 1'000'000;

// About 1 MB of headings, paragraphs with bold and italic words, and lists; the size from
// QV_BENCH_EDITOR_BYTES when set (a smaller document for a quick look).
inline std::string largeDocumentHtml() {
  std::string html;
  const char* bytes = std::getenv("QV_BENCH_EDITOR_BYTES");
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

// The editor with every feature over controller, as a screen embeds it.
inline editor::RichEditorOptions fullEditorOptions(editor::RichEditorController& controller) {
  editor::RichEditorOptions options;
  options.controller = &controller;
  options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  options.features = editor::richFullFeatures();
  options.expand = true;
  return options;
}

struct Window {
  Window() {
    window.set_default_size(900, 700);
    window.show_all();
    frames.attach(GTK_WIDGET(window.gobj()));
  }
  Gtk::Window window;
  AfterPaintHook frames;
};

// Shows the widget that make() builds in a fresh window; milliseconds to its first frame.
inline double timeLoad(const std::function<Gtk::Widget*()>& make, std::unique_ptr<Window>& shown) {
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

// The median of runs loads; the last one stays shown.
inline double medianLoad(const std::function<Gtk::Widget*()>& make, std::unique_ptr<Window>& shown, int runs) {
  std::vector<double> loads;
  for (int run = 0; run < runs; ++run) {
    if (run > 0) shown.reset();
    loads.push_back(timeLoad(make, shown));
  }
  return median(loads);
}

// A key event handed to the window as the display would, whichever window has the focus.
inline void sendKey(GdkWindow* window, GdkEventType type) {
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
inline double timeTyping(Gtk::TextView& view, Gtk::Window& window, AfterPaintHook& frames) {
  auto buffer = view.get_buffer();
  buffer->place_cursor(buffer->get_iter_at_offset(buffer->get_char_count() / 2));
  view.grab_focus();
  window.present();
  frames.waitFrames(2, [](const bool& done) { pumpUntil([&] { return done; }); });
  std::vector<double> times;
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  for (int i = 0; i < kKeys; ++i) {
    const int before = buffer->get_char_count();
    const std::int64_t start = g_get_monotonic_time();
    sendKey(target, GDK_KEY_PRESS);
    sendKey(target, GDK_KEY_RELEASE);
    bool done = false;
    frames.afterPaint = [&] {
      if (buffer->get_char_count() == before) return frames.requestFrame();
      times.push_back(static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
      frames.afterPaint = nullptr;
      done = true;
    };
    frames.requestFrame();
    pumpUntil([&] { return done; });
  }
  return percentile95(times);
}
inline double timeTyping(Gtk::TextView& view, Window& shown) { return timeTyping(view, shown.window, shown.frames); }


}  // namespace qv::bench
