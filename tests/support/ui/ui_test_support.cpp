/*
 * Drives a real GTK display from a test: it runs the main loop by hand until a condition holds,
 * searches the widget tree and reads pixels back from the screen. Waits rest on waitUntil, which
 * alternates between draining the loop and short blocking turns. waitForIdle builds on it and on
 * the frame clock, because layout and paint are timed and do not show up as pending work. The
 * fixture takes a per-display file lock, shows its window and settles it before the test body,
 * then destroys the window before giving up the lock. GTK must be initialised before the rest is
 * used.
 */
#include "tests/support/ui/ui_test_support.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "tests/support/display/test_display.h"

#ifndef QV_DEFAULT_SCREENSHOT_DIR
#define QV_DEFAULT_SCREENSHOT_DIR "screenshots"
#endif

namespace qv::test {
namespace {

// Real time, used only to bound waits so a broken test fails instead of hanging.
std::int64_t nowMs() { return g_get_monotonic_time() / 1000; }

// One main-loop iteration that blocks for at most ms.
void iterateFor(int ms) {
  // The timer callback writes to this stack variable, so the timer must not outlive the call. If
  // another source ended the iteration first, it is removed below; if it fired, it has already
  // removed itself and its id is no longer valid.
  bool fired = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(ms),
      [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &fired);
  g_main_context_iteration(nullptr, TRUE);
  if (!fired) g_source_remove(timer);
}

// Returns the number of loop turns made, which waitForIdle reads as a sign of activity. The
// deadline is checked before each turn, since a source that is always ready would otherwise keep
// this going for good.
int pumpPending(std::int64_t deadline) {
  int dispatched = 0;
  while (g_main_context_pending(nullptr) && nowMs() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    ++dispatched;
  }
  return dispatched;
}

// The pointers are borrowed: no reference is taken, so an entry may dangle as soon as the main
// loop runs again. Freeing the list leaves the windows alone.
std::vector<GtkWidget*> shownToplevels() {
  std::vector<GtkWidget*> result;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it != nullptr; it = it->next) {
    auto* widget = static_cast<GtkWidget*>(it->data);
    if (gtk_widget_get_mapped(widget)) result.push_back(widget);
  }
  g_list_free(toplevels);
  return result;
}

// A lock file per display. Waiting is bounded: a test process that hangs holding it must not
// stall every other one; after the wait the test runs anyway.
int lockDisplay() {
  std::string display = g_getenv("DISPLAY") != nullptr ? g_getenv("DISPLAY") : "none";
  // Keeps the display name usable as part of one file name: ":1" becomes "_1", giving
  // "quorvel-ui-test_1.lock" in the temporary folder.
  std::replace_if(display.begin(), display.end(), [](char c) { return c == '/' || c == ':'; }, '_');
  const std::string path = std::string(g_get_tmp_dir()) + "/quorvel-ui-test" + display + ".lock";
  // The lock belongs to the open file, so a program started by a test would keep it held if it
  // inherited the descriptor; O_CLOEXEC prevents that.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A negative result means the test runs without a lock, and TearDown then has nothing to close.
  if (fd < 0) return -1;
  const std::int64_t deadline = nowMs() + 300'000;
  // Polls without blocking, every 20 ms for up to 300 seconds, because a blocking flock could not
  // be given a time limit. The main loop does not run meanwhile, so this must come before any
  // window is shown.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (nowMs() >= deadline) {
      std::fprintf(stderr, "ui test: %s is still locked; running anyway\n", path.c_str());
      break;
    }
    g_usleep(20'000);
  }
  return fd;
}

// A widget sets the first flag for itself and its container sets the second, for example for a
// stack page that is not current. Neither says that the widget is mapped.
bool isShown(GtkWidget* widget) { return gtk_widget_get_visible(widget) && gtk_widget_get_child_visible(widget); }

// Visits root and its shown descendants (internal children too) depth first, parents first.
void walk(GtkWidget* root, const std::function<void(GtkWidget*)>& visit) {
  // Returning here skips the whole subtree, so a widget inside a hidden parent is not visited even
  // if its own flags say visible.
  if (!isShown(root)) return;
  visit(root);
  if (!GTK_IS_CONTAINER(root)) return;
  // The children are collected before any is visited, so the recursion and the visitor run outside
  // GTK's own iteration over the container.
  std::vector<GtkWidget*> children;
  gtk_container_forall(
      GTK_CONTAINER(root),
      [](GtkWidget* child, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(child); },
      &children);
  for (GtkWidget* child : children) walk(child, visit);
}

// Results come in visiting order, a parent before its descendants, and the single-result finders
// rely on that by taking the first. The pointers are borrowed and last no longer than their
// widgets.
std::vector<Gtk::Widget*> findAll(Gtk::Widget* root, const std::function<bool(GtkWidget*)>& matches) {
  std::vector<Gtk::Widget*> found;
  const auto visit = [&](GtkWidget* widget) {
    if (matches(widget)) found.push_back(Glib::wrap(widget));
  };
  if (root != nullptr) {
    walk(root->gobj(), visit);
  } else {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* it = toplevels; it != nullptr; it = it->next) walk(static_cast<GtkWidget*>(it->data), visit);
    g_list_free(toplevels);
  }
  return found;
}

Gtk::Widget* first(const std::vector<Gtk::Widget*>& widgets) { return widgets.empty() ? nullptr : widgets.front(); }

// The comparison is exact and case-sensitive. A button labelled "Save" matches, and so does the
// label inside it, so findByText returns the button because parents are visited first. With a
// mnemonic the button's label reads "_Save" while the inner label reads "Save", so searching for
// "Save" then finds the inner label.
bool showsText(GtkWidget* widget, const std::string& text) {
  const char* shown = nullptr;
  if (GTK_IS_LABEL(widget)) {
    shown = gtk_label_get_text(GTK_LABEL(widget));
  } else if (GTK_IS_BUTTON(widget)) {
    shown = gtk_button_get_label(GTK_BUTTON(widget));
  } else if (GTK_IS_ENTRY(widget)) {
    shown = gtk_entry_get_text(GTK_ENTRY(widget));
  } else if (AtkObject* accessible = gtk_widget_get_accessible(widget);
             ATK_IS_TEXT(accessible) && atk_object_get_role(accessible) == ATK_ROLE_LABEL) {
    // A widget that draws its own text reads as a label to assistive technology.
    gchar* read = atk_text_get_text(ATK_TEXT(accessible), 0, -1);
    const bool same = read != nullptr && text == read;
    g_free(read);
    return same;
  }
  return shown != nullptr && text == shown;
}

}  // namespace

// The outcome of the first call is kept for the life of the process, so a failed start is not
// tried again.
bool initGtk() {
  static const bool ready = [] {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  return ready;
}

// The predicate can run several times per turn, so it must bear repeated calls. It is checked
// again after the pending work and before blocking, which avoids a needless sleep. The 10 ms limit
// on that sleep means a condition that no main-loop event announces is still noticed.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs) {
  const std::int64_t deadline = nowMs() + timeoutMs;
  while (!predicate()) {
    if (nowMs() >= deadline) return predicate();
    pumpPending(deadline);
    if (predicate()) return true;
    iterateFor(10);
  }
  return true;
}

namespace {

// Filled in by signal handlers that hold its address, so it must stay in place until they are
// disconnected. The first flag ends the wait; the second tells waitForIdle whether a follow-up
// frame is worth waiting for.
struct FrameSeen {
  bool painted = false;
  bool laidOut = false;
};

// Waits for the next painted frame and tells whether that frame ran a layout pass.
bool waitForFrameNoting(Gtk::Widget& widget, int timeoutMs, FrameSeen& seen) {
  // A widget that is not realized has no frame clock, and the answer is then false at once,
  // without using up the time-out.
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  if (clock == nullptr) return false;
  // A click that closes its window takes the clock with it while this waits: keep it until done.
  g_object_ref(clock);
  const gulong painted = g_signal_connect(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) { static_cast<FrameSeen*>(data)->painted = true; }),
      &seen);
  const gulong laidOut = g_signal_connect(
      clock, "layout", G_CALLBACK(+[](GdkFrameClock*, gpointer data) { static_cast<FrameSeen*>(data)->laidOut = true; }),
      &seen);
  // Asks for a frame even when nothing needs repainting; without it a window at rest would produce
  // none and the wait would time out. It does not ask for layout, so the layout signal still means
  // that some widget wanted one.
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
  const bool ok = waitUntil([&] { return seen.painted; }, timeoutMs);
  g_signal_handler_disconnect(clock, painted);
  g_signal_handler_disconnect(clock, laidOut);
  g_object_unref(clock);
  return ok;
}

// How soon the main loop has something to run, in ms (-1: nothing scheduled). Anything due is
// dispatched on the way. A frame the frame clock has asked for waits on a timer of under one
// frame, which g_main_context_pending() cannot see yet.
int nextSourceDueMs() {
  GMainContext* context = g_main_context_default();
  // When another thread owns the context its sources cannot be inspected; 0 makes the caller
  // assume that work is due now.
  if (!g_main_context_acquire(context)) return 0;
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  GPollFD fds[256];
  gint timeout = -1;
  const gint count = g_main_context_query(context, priority, &timeout, fds, 256);
  // No poll takes place between query and check, so the descriptors are marked as not ready and
  // stale stack data cannot pass for events. The query may report more descriptors than the array
  // holds, hence the cap at 256.
  for (gint i = 0; i < std::min<gint>(count, 256); ++i) fds[i].revents = 0;
  if (g_main_context_check(context, priority, fds, std::min<gint>(count, 256))) g_main_context_dispatch(context);
  g_main_context_release(context);
  // The value was computed before the dispatch above, so 0 can stand for a source that has just
  // been run.
  return timeout;
}

}  // namespace

bool waitForFrame(Gtk::Widget& widget, int timeoutMs) {
  FrameSeen seen;
  return waitForFrameNoting(widget, timeoutMs, seen);
}

bool waitForTooltipsDrawn(int timeoutMs) {
  struct Watched {
    GtkWidget* window;
    gulong handler;
    bool drawn = false;
  };
  // Entries live on the heap because each draw handler keeps a pointer to its own; growing the
  // vector moves the owning pointers but not the entries.
  std::vector<std::unique_ptr<Watched>> watched;
  // Every mapped tooltip not watched yet gets drawn once more, and is watched for that draw.
  const auto watchNew = [&] {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
      GtkWidget* window = GTK_WIDGET(item->data);
      if (!gtk_widget_get_mapped(window) ||
          gtk_window_get_type_hint(GTK_WINDOW(window)) != GDK_WINDOW_TYPE_HINT_TOOLTIP ||
          std::any_of(watched.begin(), watched.end(), [&](const auto& seen) { return seen->window == window; })) {
        continue;
      }
      auto entry = std::make_unique<Watched>(Watched{window, 0});
      // Keeps the pointer valid for the mapped check in the wait below, even if the tooltip is
      // destroyed while the loop runs.
      g_object_ref(window);
      entry->handler = g_signal_connect_after(
          window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) {
            static_cast<Watched*>(data)->drawn = true;
            return FALSE;
          }),
          entry.get());
      gtk_widget_queue_draw(window);
      watched.push_back(std::move(entry));
    }
    g_list_free(toplevels);
  };
  watchNew();
  const bool done = waitUntil([&] {
    // Looks for new tooltips at each check, so one that appears during the wait also has to be
    // drawn. With no tooltip at all the condition holds at once and the result is true.
    watchNew();
    // A tooltip hidden meanwhile shows nothing to wait for.
    return std::all_of(watched.begin(), watched.end(),
                       [](const auto& entry) { return entry->drawn || !gtk_widget_get_mapped(entry->window); });
  }, timeoutMs);
  for (const auto& entry : watched) {
    g_signal_handler_disconnect(entry->window, entry->handler);
    g_object_unref(entry->window);
  }
  return done;
}

// The time-out needs no separate handling, since found simply stays null. If several such dialogs
// are mapped, the last in GTK's list is returned, and the caller gets no reference to it.
GtkWidget* waitForFileChooserDialog(int timeoutMs) {
  GtkWidget* found = nullptr;
  waitUntil([&] {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
        found = GTK_WIDGET(item->data);
      }
    }
    g_list_free(toplevels);
    return found != nullptr;
  }, timeoutMs);
  return found;
}

void waitForIdle(int maxMs) {
  constexpr int kFrameMs = 20;
  const std::int64_t deadline = nowMs() + maxMs;
  // A layout pass can ask for another one (a widget that builds its content once it knows its
  // width); that frame is already scheduled, so wait for it too, a few times at most, since a
  // running animation keeps frames coming for good.
  int followUps = 3;
  bool laidOut = false;
  for (int round = 0; nowMs() < deadline; ++round) {
    const int dispatched = pumpPending(deadline);
    // The order of these tests matters: nextSourceDueMs also dispatches whatever is due, so it is
    // called only after a layout pass and while follow-ups remain. A source due in 12 ms counts as
    // another frame and takes followUps from 3 to 2; one due in 500 ms, or -1 for none, does not.
    const bool anotherFrameDue = laidOut && followUps > 0 && [] {
      const int due = nextSourceDueMs();
      return due >= 0 && due <= kFrameMs;
    }();
    // The first round never ends here, because a layout can be waiting on the frame clock while
    // the loop has nothing pending. Each shown window therefore gets at least one frame.
    if (round > 0 && dispatched == 0 && !anotherFrameDue) return;
    if (anotherFrameDue) --followUps;
    // Layout and paint run on the frame clock, which paces frames with a timer: wait for one.
    const std::vector<GtkWidget*> windows = shownToplevels();
    // Without windows there is no frame to wait for, but work that was just dispatched may have
    // queued more, so another round follows.
    if (windows.empty() && dispatched == 0) return;
    laidOut = false;
    for (GtkWidget* window : windows) {
      // Waiting for an earlier window's frame runs the loop, which may have destroyed this one (a
      // dialog that deletes itself on the turn after it closed).
      const std::vector<GtkWidget*> now = shownToplevels();
      // Compares addresses without touching the window, since the pointer may already be stale.
      if (std::find(now.begin(), now.end(), window) == now.end()) continue;
      FrameSeen seen;
      // An earlier window may have used up the time, so a remainder of -5 becomes 1 rather than a
      // negative time-out. A window that never paints can use all that is left, after which the
      // outer loop ends.
      waitForFrameNoting(*Glib::wrap(window), static_cast<int>(std::max<std::int64_t>(1, deadline - nowMs())), seen);
      laidOut = laidOut || seen.laidOut;
    }
  }
}

std::vector<Gtk::Widget*> findAllByName(Gtk::Widget* root, const std::string& name) {
  return findAll(root, [&](GtkWidget* widget) {
    const char* accessible = atk_object_get_name(gtk_widget_get_accessible(widget));
    return accessible != nullptr && name == accessible;
  });
}

Gtk::Widget* findByName(Gtk::Widget* root, const std::string& name) { return first(findAllByName(root, name)); }

std::vector<Gtk::Widget*> findAllByText(Gtk::Widget* root, const std::string& text) {
  return findAll(root, [&](GtkWidget* widget) { return showsText(widget, text); });
}

Gtk::Widget* findByText(Gtk::Widget* root, const std::string& text) { return first(findAllByText(root, text)); }

std::vector<Gtk::Widget*> findAllByRole(Gtk::Widget* root, AtkRole role) {
  return findAll(root, [&](GtkWidget* widget) { return atk_object_get_role(gtk_widget_get_accessible(widget)) == role; });
}

Gtk::Widget* findByRole(Gtk::Widget* root, AtkRole role) { return first(findAllByRole(root, role)); }

std::string accessibleName(Gtk::Widget& widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget.gobj()));
  return name != nullptr ? name : "";
}

AtkRole accessibleRole(Gtk::Widget& widget) { return atk_object_get_role(gtk_widget_get_accessible(widget.gobj())); }

// An open menu sits in a toplevel window of its own, so the search starts from all of them. The
// role tells the item from other widgets of the same name, such as the label inside it; check and
// radio items have roles of their own and are not matched.
Gtk::Widget* findMenuItem(const std::string& name) {
  for (Gtk::Widget* widget : findAllByName(nullptr, name)) {
    if (widget->get_mapped() && accessibleRole(*widget) == ATK_ROLE_MENU_ITEM) return widget;
  }
  return nullptr;
}

double lineHeightOf(Gtk::Widget& label) {
  if (!GTK_IS_LABEL(label.gobj())) return 0;
  PangoAttrList* list = gtk_label_get_attributes(GTK_LABEL(label.gobj()));
  if (list == nullptr) return 0;
  // A fresh iterator stands on the first range of the text, so an attribute that starts further on
  // is not seen. The list belongs to the label and holds attributes set on it directly, not those
  // that come from markup.
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  auto* attr = reinterpret_cast<PangoAttrFloat*>(pango_attr_iterator_get(it, PANGO_ATTR_LINE_HEIGHT));
  const double factor = attr ? attr->value : 0;
  pango_attr_iterator_destroy(it);
  return factor;
}

bool saveScreenshot(Gtk::Widget& widget, const std::string& path) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget.gobj());
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (window == nullptr || !gtk_widget_get_mapped(widget.gobj())) return false;
  int x = 0, y = 0;
  int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
  // Coordinates are relative to the toplevel's window. The toplevel itself keeps (0, 0) and the
  // full window size; another widget has its corner translated and uses its allocated size.
  if (toplevel != widget.gobj()) {
    if (!gtk_widget_translate_coordinates(widget.gobj(), toplevel, 0, 0, &x, &y)) return false;
    width = widget.get_allocated_width();
    height = widget.get_allocated_height();
  }
  if (width <= 0 || height <= 0) return false;
  // The screen holds only what lies on it: a part past its edge would be saved black, and a cut
  // picture would pass for the real look.
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  GdkWindow* root = gdk_screen_get_root_window(gdk_window_get_screen(window));
  const int screenWidth = gdk_window_get_width(root), screenHeight = gdk_window_get_height(root);
  // Checks the area in screen coordinates: with the window at (0, 0), a widget at x 700 that is
  // 200 wide ends at 900 and is refused on a screen 800 wide.
  if (originX + x < 0 || originY + y < 0 || originX + x + width > screenWidth ||
      originY + y + height > screenHeight) {
    ADD_FAILURE() << "screenshot " << path << ": the " << width << "x" << height << " area at " << originX + x << ","
                  << originY + y << " does not fit the " << screenWidth << "x" << screenHeight
                  << " screen (tests/support/display/screen sets its size)";
    return false;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, x, y, width, height);
  if (pixbuf == nullptr) return false;
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent to create. An error here is ignored because saving into a
  // missing folder fails below and is reported there.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
  if (error != nullptr) {
    ADD_FAILURE() << "screenshot " << path << ": " << error->message;
    g_error_free(error);
  }
  g_object_unref(pixbuf);
  return saved;
}

std::optional<std::string> clipboardOfTheDisplay() {
  GSubprocess* process = g_subprocess_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), nullptr, "xclip", "-o",
      "-selection", "clipboard", nullptr);
  if (!process) return std::nullopt;
  // A failed read leaves text empty but still sets done, so the wait ends as soon as the process
  // does and not at the time-out.
  struct Read {
    bool done = false;
    std::optional<std::string> text;
  } read;
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Read*>(data);
        gchar* text = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &text, nullptr, nullptr) && text) {
          out->text = text;
        }
        g_free(text);
        out->done = true;
      },
      &read);
  waitUntil([&] { return read.done; }, 20'000);
  g_object_unref(process);
  return read.text;
}

std::array<int, 3> pixelAt(Gtk::Widget& widget, int x, int y) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget.gobj());
  GdkWindow* window = gtk_widget_get_window(toplevel);
  int atX = 0, atY = 0;
  if (window == nullptr || !gtk_widget_get_mapped(widget.gobj()) ||
      !gtk_widget_translate_coordinates(widget.gobj(), toplevel, x, y, &atX, &atY)) {
    // Real channels lie between 0 and 255, so -1 cannot be mistaken for a colour.
    return {-1, -1, -1};
  }
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, atX, atY, 1, 1);
  if (shot == nullptr) return {-1, -1, -1};
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  std::array<int, 3> rgb{p[0], p[1], p[2]};
  g_object_unref(shot);
  return rgb;
}

Gtk::Box* makeBlackBackdrop() {
  auto* host = Gtk::make_managed<Gtk::Box>();
  host->set_app_paintable(true);
  // The handler is connected ahead of the default one, so black goes down first and the children
  // are drawn over it. Returning false lets the drawing go on; true would stop it and leave them
  // out.
  host->signal_draw().connect(
      [](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->set_source_rgb(0, 0, 0);
        cr->paint();
        return false;
      },
      false);
  return host;
}

std::string screenshotDir() {
  const char* dir = std::getenv("QV_SCREENSHOT_DIR");
  // An environment variable that is set but empty counts as unset.
  return dir != nullptr && *dir != '\0' ? dir : QV_DEFAULT_SCREENSHOT_DIR;
}

std::string screenshotPath(const std::string& name) { return screenshotDir() + "/" + name + ".png"; }

UiTest::UiTest(int width, int height) : width_(width), height_(height) {
  // Widgets of a derived fixture are built right after this; without a display GTK would abort
  // with a less helpful message.
  if (!initGtk()) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    std::exit(1);
  }
}

void UiTest::SetUp() {
  // Taken before the window exists, so the window does not appear over that of a test whose turn
  // it still is.
  displayLock_ = lockDisplay();
  window_ = std::make_unique<Gtk::Window>();
  window_->set_default_size(width_, height_);
  window_->move(0, 0);
  bool drawn = false;
  // The handler refers to a local variable, so it is disconnected before the assertion below,
  // which returns from this method when it fails. GoogleTest then skips the test body but still
  // calls TearDown, which releases the lock.
  sigc::connection draws = window_->signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      false);
  window_->show();
  const bool mapped = waitUntil([&] {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_->gobj()));
    return drawn && gdkWindow != nullptr && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
  });
  draws.disconnect();
  ASSERT_TRUE(mapped) << "the test window was never mapped and drawn";
  waitForIdle();
}

void UiTest::TearDown() {
  if (window_) {
    window_.reset();
    // Lets the loop process the window's removal while the lock is still held, so the next test
    // does not start under a window that is on its way out.
    waitForIdle(1000);
  }
  if (displayLock_ >= 0) close(displayLock_);  // closing releases the lock
  displayLock_ = -1;
}

FinalizeProbe::FinalizeProbe(Gtk::Widget& widget) : object_(G_OBJECT(widget.gobj())) {
  // A weak reference does not keep the widget alive, so the probe cannot affect what it measures.
  g_object_weak_ref(object_, &FinalizeProbe::gone, this);
}

FinalizeProbe::~FinalizeProbe() {
  // If the widget outlives the probe, the callback must be withdrawn, or GObject would later call
  // it with a dead probe. Once the callback has run, GObject has dropped the registration itself
  // and the pointer is null.
  if (object_) g_object_weak_unref(object_, &FinalizeProbe::gone, this);
}

void FinalizeProbe::gone(gpointer probe, GObject*) { static_cast<FinalizeProbe*>(probe)->object_ = nullptr; }

void UiTest::show(Gtk::Widget& child) {
  // A window holds a single child, so an earlier one has to be removed before this is called
  // again.
  window_->add(child);
  window_->show_all();
  waitForIdle();
}

std::string UiTest::screenshot(const std::string& name) {
  const std::string path = screenshotPath(name);
  // A failed save marks the test as failed but lets it continue, and the path is returned either
  // way.
  EXPECT_TRUE(saveScreenshot(*window_, path)) << path;
  return path;
}

}  // namespace qv::test
