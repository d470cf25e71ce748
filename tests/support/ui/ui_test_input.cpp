// Pointer and keyboard input for UI tests: real pointer and key events through XTest, with
// GDK's synthetic events where XTest is missing.
#include <gtk/gtk.h>
#include <gtkmm/button.h>

#include <cstdlib>
#include <vector>

#include "tests/support/ui/ui_test_drag.h"
#include "tests/support/ui/ui_test_support.h"

// X11 headers last: they define macros (None, Status, Bool) that clash with C++ names.
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>

namespace qv::test {
namespace {

Display* xtestDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XTestQueryExtension(xdisplay, &eventBase, &errorBase, &major, &minor) ? xdisplay : nullptr;
}

// A point of the widget in root-window coordinates, when the widget is drawn in its mapped
// window; insideWindow: the point must also lie inside that window.
bool pointOnScreen(Gtk::Widget& widget, int localX, int localY, bool insideWindow, int& rootX, int& rootY) {
  GtkWidget* self = widget.gobj();
  GtkWidget* toplevel = gtk_widget_get_toplevel(self);
  if (!gtk_widget_is_toplevel(toplevel) || !gtk_widget_is_drawable(self)) return false;
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (window == nullptr || (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) != 0) return false;
  if (widget.get_allocated_width() <= 0 || widget.get_allocated_height() <= 0) return false;
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(self, toplevel, localX, localY, &x, &y)) return false;
  if (insideWindow && (x < 0 || y < 0 || x >= gdk_window_get_width(window) || y >= gdk_window_get_height(window))) {
    return false;
  }
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  rootX = originX + x;
  rootY = originY + y;
  return true;
}

// The widget's centre in root-window coordinates, when it is drawn inside its mapped window.
bool centreOnScreen(Gtk::Widget& widget, int& rootX, int& rootY) {
  return pointOnScreen(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2, true, rootX,
                       rootY);
}

// Only process what is already queued: key events must land in order with direct insertions.
void pumpPending() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

GdkWindow* focusWindow(Gtk::Widget& widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget.gobj());
  if (!gtk_widget_is_toplevel(toplevel)) return nullptr;
  if (GTK_IS_WINDOW(toplevel) && !gtk_window_is_active(GTK_WINDOW(toplevel))) {
    gtk_window_present(GTK_WINDOW(toplevel));
    waitUntil([&] { return gtk_window_is_active(GTK_WINDOW(toplevel)) != FALSE; }, 2000);
  }
  if (!widget.has_focus()) {
    widget.grab_focus();
    waitForIdle();
  }
  return gtk_widget_get_window(toplevel);
}

struct Key {
  guint keycode = 0;
  bool shifted = false;
};

// The key that produces keyval in the first keyboard group, if there is one.
bool findKey(guint keyval, Key& key) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  bool found = false;
  if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) {
    for (gint i = 0; i < count && !found; ++i) {
      if (keys[i].group == 0 && keys[i].level <= 1) {
        key = {keys[i].keycode, keys[i].level == 1};
        found = true;
      }
    }
  }
  g_free(keys);
  return found;
}

// Real key events through XTest go to the window that has the X input focus, as typing does.
bool sendKeyXTest(Display* display, const Key& key, GdkModifierType modifiers) {
  std::vector<KeyCode> held;
  const auto hold = [&](KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code != 0) held.push_back(code);
  };
  if (key.shifted || (modifiers & GDK_SHIFT_MASK) != 0) hold(XK_Shift_L);
  if ((modifiers & GDK_CONTROL_MASK) != 0) hold(XK_Control_L);
  if ((modifiers & GDK_MOD1_MASK) != 0) hold(XK_Alt_L);
  if ((modifiers & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0) hold(XK_Super_L);
  for (KeyCode code : held) XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, key.keycode, True, CurrentTime);
  XTestFakeKeyEvent(display, key.keycode, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  // After the round trip the server has made the events and they wait in our queue.
  XSync(display, False);
  return true;
}

bool sendKey(GdkWindow* window, guint keyval, GdkModifierType modifiers) {
  Key key;
  if (!findKey(keyval, key)) return false;
  bool sent = false;
  if (Display* display = xtestDisplay()) {
    sent = sendKeyXTest(display, key, modifiers);
  } else {
    sent = gdk_test_simulate_key(window, -1, -1, keyval, modifiers, GDK_KEY_PRESS) &&
           gdk_test_simulate_key(window, -1, -1, keyval, modifiers, GDK_KEY_RELEASE);
  }
  pumpPending();
  return sent;
}

// Puts text at the cursor of an editable widget, as the input method would.
bool insertDirectly(Gtk::Widget& widget, const char* utf8, int bytes) {
  GtkWidget* self = widget.gobj();
  if (GTK_IS_EDITABLE(self)) {
    gint position = gtk_editable_get_position(GTK_EDITABLE(self));
    gtk_editable_insert_text(GTK_EDITABLE(self), utf8, bytes, &position);
    gtk_editable_set_position(GTK_EDITABLE(self), position);
    return true;
  }
  if (GTK_IS_TEXT_VIEW(self)) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(self));
    return gtk_text_buffer_insert_interactive_at_cursor(buffer, utf8, bytes,
                                                        gtk_text_view_get_editable(GTK_TEXT_VIEW(self)));
  }
  return false;
}

guint keyvalFor(gunichar c) {
  switch (c) {
    case '\n':
      return GDK_KEY_Return;
    case '\t':
      return GDK_KEY_Tab;
    default:
      return gdk_unicode_to_keyval(c);
  }
}

}  // namespace

// Notes when a button release has gone through GTK, while it lives. The release that ends a drag
// of GTK's drag-and-drop is taken by GDK before any event handler, so the drag's end counts too.
class ReleaseWatch {
 public:
  ReleaseWatch() {
    gdk_event_handler_set(&ReleaseWatch::handle, this, nullptr);
    dragEnd_ = g_signal_lookup("drag-end", GTK_TYPE_WIDGET);
    dragEndHook_ = g_signal_add_emission_hook(dragEnd_, 0, &ReleaseWatch::dragEnded, this, nullptr);
  }
  ~ReleaseWatch() {
    g_signal_remove_emission_hook(dragEnd_, dragEndHook_);
    gdk_event_handler_set(+[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  }
  ReleaseWatch(const ReleaseWatch&) = delete;
  ReleaseWatch& operator=(const ReleaseWatch&) = delete;
  bool released() const { return released_; }

 private:
  static void handle(GdkEvent* event, gpointer data) {
    gtk_main_do_event(event);
    if (event->type == GDK_BUTTON_RELEASE) static_cast<ReleaseWatch*>(data)->released_ = true;
  }
  static gboolean dragEnded(GSignalInvocationHint*, guint, const GValue*, gpointer data) {
    static_cast<ReleaseWatch*>(data)->released_ = true;
    return TRUE;
  }
  bool released_ = false;
  guint dragEnd_ = 0;
  gulong dragEndHook_ = 0;
};

namespace {

// count clicks at x, y of the screen, sent at once (two make a double-click however loaded the
// machine is).
void xtestClicks(Gtk::Widget& widget, Display* display, int x, int y, int count) {
  // The pointer clicks whatever is on top at that spot: make that our window.
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj())));
  ReleaseWatch watch;
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  // On a loaded machine the events can still be on their way when the loop goes idle:
  // wait for the release itself to be handed to GTK.
  XSync(display, False);
  waitUntil([&] { return watch.released(); }, 3000);
  waitForIdle();
}

}  // namespace

bool doubleClick(Gtk::Widget& widget) {
  int x = 0, y = 0;
  Display* display = xtestDisplay();
  if (!display || !centreOnScreen(widget, x, y)) return false;
  xtestClicks(widget, display, x, y, 2);
  return true;
}

bool click(Gtk::Widget& widget) {
  int x = 0, y = 0;
  if (centreOnScreen(widget, x, y)) {
    if (Display* display = xtestDisplay()) {
      xtestClicks(widget, display, x, y, 1);
      return true;
    }
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj()));
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    if (gdk_test_simulate_button(window, x - originX, y - originY, 1, GdkModifierType(0), GDK_BUTTON_PRESS) &&
        gdk_test_simulate_button(window, x - originX, y - originY, 1, GdkModifierType(0), GDK_BUTTON_RELEASE)) {
      waitForIdle();
      return true;
    }
  }
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget); button != nullptr && button->is_sensitive()) {
    button->clicked();
    waitForIdle();
    return true;
  }
  return false;
}

bool dragPointer(Gtk::Widget& widget, int fromX, int fromY, int toX, int toY) {
  return dragPointerHolding(widget, fromX, fromY, toX, toY, {});
}

bool dragPointerHolding(Gtk::Widget& widget, int fromX, int fromY, int toX, int toY,
                        const std::function<void()>& beforeRelease) {
  int startX = 0, startY = 0, endX = 0, endY = 0;
  Display* display = xtestDisplay();
  if (display == nullptr || !pointOnScreen(widget, fromX, fromY, true, startX, startY) ||
      !pointOnScreen(widget, toX, toY, false, endX, endY)) {
    return false;
  }
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj())));
  ReleaseWatch watch;
  XTestFakeMotionEvent(display, -1, startX, startY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  waitForIdle();
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    XTestFakeMotionEvent(display, -1, startX + (endX - startX) * i / kSteps, startY + (endY - startY) * i / kSteps,
                         CurrentTime);
    XSync(display, False);
    waitForIdle();
  }
  if (beforeRelease) beforeRelease();
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  waitUntil([&] { return watch.released(); }, 3000);
  waitForIdle();
  return true;
}

bool scrollWheel(Gtk::Widget& widget, int notches) {
  return scrollWheelAt(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2, notches);
}

bool scrollWheelAt(Gtk::Widget& widget, int localX, int localY, int notches) {
  int x = 0, y = 0;
  Display* display = xtestDisplay();
  if (display == nullptr || !pointOnScreen(widget, localX, localY, true, x, y)) return false;
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj())));
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  // X reports wheel notches as presses of buttons 4 (up) and 5 (down).
  const unsigned int button = notches > 0 ? 5 : 4;
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    waitForIdle();
  }
  return true;
}

bool typeText(Gtk::Widget& widget, const std::string& text) {
  GdkWindow* window = focusWindow(widget);
  if (window == nullptr) return false;
  bool allTyped = true;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    const char* next = g_utf8_find_next_char(p, end);
    if (next == nullptr) next = end;
    const guint keyval = keyvalFor(g_utf8_get_char(p));
    Key key;
    if (findKey(keyval, key)) {
      allTyped = sendKey(window, keyval, GdkModifierType(0)) && allTyped;
    } else {
      pumpPending();  // the keys before it land first
      allTyped = insertDirectly(widget, p, static_cast<int>(next - p)) && allTyped;
    }
    p = next;
  }
  waitForIdle();
  return allTyped;
}

bool pressKey(Gtk::Widget& widget, guint keyval, GdkModifierType modifiers) {
  GdkWindow* window = focusWindow(widget);
  if (window == nullptr) return false;
  const bool sent = sendKey(window, keyval, modifiers);
  waitForIdle();
  return sent;
}

bool movePointer(Gtk::Widget& widget) {
  int x = 0, y = 0;
  Display* display = xtestDisplay();
  if (display == nullptr || !centreOnScreen(widget, x, y)) return false;
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj())));
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  waitForIdle();
  return true;
}

bool movePointerTo(Gtk::Widget& widget, int localX, int localY) {
  int x = 0, y = 0;
  Display* display = xtestDisplay();
  if (display == nullptr || !pointOnScreen(widget, localX, localY, true, x, y)) return false;
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj())));
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  waitForIdle();
  return true;
}

bool rightClick(Gtk::Widget& widget) {
  int x = 0, y = 0;
  Display* display = xtestDisplay();
  if (display == nullptr || !centreOnScreen(widget, x, y)) return false;
  gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(widget.gobj())));
  ReleaseWatch watch;
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 3, True, CurrentTime);
  XTestFakeButtonEvent(display, 3, False, CurrentTime);
  XSync(display, False);
  waitUntil([&] { return watch.released(); }, 3000);
  waitForIdle();
  return true;
}

}  // namespace qv::test
