// Keys and clicks handed to GTK as the display would hand them, and the wait until the first frame
// that shows their effect, for the benchmarks that time a keystroke or a click to the next frame.
#pragma once

#include <gdk/gdk.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>

#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"

namespace qv::bench {

// A person types or clicks far slower than the frame rate: each input comes after this quiet time,
// so the frame clock is free to draw at once, and the figure is the work, not the wait for the
// next frame slot of a clock that has just drawn.
inline constexpr int kInputQuietMs = 40;

// Hands a press and its release to GTK as the display would; fill sets the rest of each event.
inline void pressAndRelease(GdkWindow* window, GdkDevice* device, GdkEventType press, GdkEventType release,
                            const std::function<void(GdkEvent&)>& fill) {
  for (GdkEventType type : {press, release}) {
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    gdk_event_set_device(event, device);
    fill(*event);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

inline GdkSeat* seatOf(GdkWindow* window) { return gdk_display_get_default_seat(gdk_window_get_display(window)); }

inline void sendKey(GdkWindow* window, guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval, &keys,
                                        &count) && count > 0) {
    keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  pressAndRelease(window, gdk_seat_get_keyboard(seatOf(window)), GDK_KEY_PRESS, GDK_KEY_RELEASE, [&](GdkEvent& event) {
    event.key.time = GDK_CURRENT_TIME;
    event.key.keyval = keyval;
    event.key.hardware_keycode = keycode;
  });
}

// Milliseconds from act to the end of the first frame of window after which shown holds, once the
// window has drawn two frames and kInputQuietMs have passed.
inline double timeInputToFrame(Gtk::Window& window, AfterPaintHook& frames, const std::function<void()>& act,
                               const std::function<bool()>& shown) {
  waitWindowFrames(window, frames, 2);
  bool quiet = false;
  g_timeout_add(kInputQuietMs, [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &quiet);
  pumpUntil([&] { return quiet; });
  bool done = false;
  const std::int64_t start = g_get_monotonic_time();
  act();
  double result = 0;
  frames.afterPaint = [&] {
    if (!shown()) return frames.requestFrame();
    result = static_cast<double>(g_get_monotonic_time() - start) / 1000.0;
    frames.afterPaint = nullptr;
    done = true;
  };
  frames.requestFrame();
  pumpUntil([&] { return done; });
  return result;
}

}  // namespace qv::bench
