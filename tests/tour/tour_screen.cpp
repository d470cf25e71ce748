#include "tests/tour/tour_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qv::tour {

namespace {

// How often a wait looks again.
constexpr auto kPoll = std::chrono::milliseconds(60);
// A screen is at rest when nothing was drawn for this long: longer than the gaps between the frames
// of a transition and the client's answer to an input, its loopback requests included.
constexpr int kQuietMs = 60;
// What a client had queued when it answered a question is drawn within this long: a few frames.
constexpr int kAfterAnswerMs = 30;
// A screen still drawing after this long has something that never rests.
constexpr int kRestlessMs = 1000;
// Once it was found so, a screen still drawing after this long is taken to be that screen still.
constexpr int kStillRestlessMs = 300;
// A reading serves for this long while nothing is drawn: a name that changed without a drawing is
// found on the next one.
constexpr auto kReadingKept = std::chrono::milliseconds(1000);

std::string signature(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& n : nodes) out += n.name + '\x1f' + n.text + '\x1f' + describe(n.extents) + '\x1e';
  return out;
}

// Deeper than any screen the client builds; a guard against a cycle in a broken tree.
constexpr int kMaxDepth = 80;

double secondsSince(DrawingWatch::Clock::time_point start) {
  return std::chrono::duration<double>(DrawingWatch::Clock::now() - start).count();
}

void pump() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

Window windowOfPid(Display* display, Window root, long pid, int depth) {
  if (depth > 3) return 0;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  Window rootOut = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &rootOut, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (pidAtom != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data != nullptr) {
        if (items == 1 && format == 32 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid) {
          found = children[i];
        }
        XFree(data);
      }
    }
    if (found == 0) found = windowOfPid(display, children[i], pid, depth + 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Ignores the X errors of what it runs: a popup or tooltip window may be destroyed between the
// listing of the windows and the questions about one of them, and GDK would end the program.
template <typename F>
auto ignoringVanishedWindows(F&& ask) {
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  auto answer = ask();
  gdk_x11_display_error_trap_pop_ignored(display);
  return answer;
}

}  // namespace

Screen::Screen() {
  if (!gdk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "tour: no display (DISPLAY is not set or cannot be opened)\n");
    std::exit(2);
  }
  display_ = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "tour: the display has no XTest extension\n");
    std::exit(2);
  }
  if (atspi_init() > 1) {
    std::fprintf(stderr, "tour: AT-SPI could not be reached (no session bus?)\n");
    std::exit(2);
  }
  std::string unreached;
  busAddress_ = accessibilityBusAddress(unreached);
  if (busAddress_.empty()) {
    std::fprintf(stderr, "tour: %s\n", unreached.c_str());
    std::exit(2);
  }
}

Screen::~Screen() {
  reader_.reset();
  if (frame_ != nullptr) g_object_unref(frame_);
  if (app_ != nullptr) g_object_unref(app_);
}

bool Screen::attach(int pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    pump();
    if (app_ == nullptr) {
      AtspiAccessible* desktop = atspi_get_desktop(0);
      const int count = atspi_accessible_get_child_count(desktop, nullptr);
      for (int i = 0; i < count && app_ == nullptr; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (child == nullptr) continue;
        if (static_cast<int>(atspi_accessible_get_process_id(child, nullptr)) == pid) {
          app_ = child;
        } else {
          g_object_unref(child);
        }
      }
      g_object_unref(desktop);
    }
    if (app_ != nullptr && frame_ == nullptr && atspi_accessible_get_child_count(app_, nullptr) > 0) {
      frame_ = atspi_accessible_get_child_at_index(app_, 0, nullptr);
    }
    if (window_ == 0) {
      window_ = ignoringVanishedWindows([&] { return windowOfPid(display_, DefaultRootWindow(display_), pid, 0); });
    }
    if (app_ != nullptr && frame_ != nullptr && window_ != 0) {
      std::string unreached;
      reader_ = std::make_unique<TreeReader>(busAddress_, ATSPI_OBJECT(app_)->app->bus_name, unreached);
      if (!unreached.empty()) {
        std::fprintf(stderr, "tour: %s\n", unreached.c_str());
        return false;
      }
      return true;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

const std::vector<Node>& Screen::last() {
  if (settledUnread_) read();
  return nodes_;
}

const std::vector<Node>& Screen::read(bool whole) {
  settledUnread_ = false;
  pump();
  // Nothing drawn and no input since the last reading: the screen is as it was read.
  const auto changed = drawing_.lastChange();
  if (!whole && reader_ != nullptr && readAt_ > changed && DrawingWatch::Clock::now() - readAt_ < kReadingKept) {
    return nodes_;
  }
  readAt_ = DrawingWatch::Clock::now();
  nodes_.clear();
  if (reader_ == nullptr) return nodes_;
  // What is drawn from now on is the next reading's to ask again.
  const std::vector<Rect> drawn = drawing_.takeDrawn();
  if (whole) wholeAt_ = readAt_;
  nodes_ = reader_->read(kMaxDepth, drawn, whole);
  spent_.reading += secondsSince(readAt_);
  ++spent_.readings;
  return nodes_;
}

bool Screen::waitFor(const std::function<bool(const std::vector<Node>&)>& pred, int timeoutMs) {
  const auto end = DrawingWatch::Clock::now() + std::chrono::milliseconds(timeoutMs);
  int looks = 0;
  while (true) {
    // What is waited for may come without a drawing (a name given to an icon), or may have been
    // built before it was drawn: when the first look misses it, the whole tree is read afresh,
    // then again once a second.
    const bool whole = looks == 1 || (looks > 1 && DrawingWatch::Clock::now() - wholeAt_ >= kReadingKept);
    ++looks;
    if (pred(read(whole))) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

Screen::Spent Screen::spent() const {
  Spent out = spent_;
  if (reader_ != nullptr) {
    out.questions = reader_->questions();
    out.kept = reader_->keptElements();
  }
  return out;
}

void Screen::settle(int timeoutMs) {
  const auto start = DrawingWatch::Clock::now();
  const double readingBefore = spent_.reading;
  // Reading time is counted apart.
  struct Resting {
    Spent& spent;
    DrawingWatch::Clock::time_point start;
    double readingBefore;
    ~Resting() { spent.resting += secondsSince(start) - (spent.reading - readingBefore); }
  } resting{spent_, start, readingBefore};
  ++spent_.settles;
  const auto end = start + std::chrono::milliseconds(timeoutMs);
  // After a quiet moment the screen is what it shows. A client busy with a long piece of work
  // draws nothing meanwhile, so it is asked a question too: it answers once that work is done, and
  // what it had queued is drawn within a few frames of its answer.
  // An animated screen (a moving backdrop) never rests: the one found last time is waited for
  // less long before its readings are compared.
  const int restlessMs = std::min(timeoutMs, restless_ ? kStillRestlessMs : kRestlessMs);
  if (drawing_.quiet(kQuietMs, restlessMs)) {
    if (reader_ != nullptr) reader_->ping();
    // Read only when something is looked for: an input sent first makes the reading unneeded.
    if (drawing_.quiet(kAfterAnswerMs, restlessMs)) {
      restless_ = false;
      settledUnread_ = true;
      return;
    }
  }
  // Something keeps drawing (a spinner, an animation): a tree that stayed the same over two
  // readings has settled, once the client has answered what came before.
  ++spent_.restless;
  restless_ = true;
  if (reader_ != nullptr) reader_->ping();
  std::string last = signature(read());
  while (DrawingWatch::Clock::now() < end) {
    if (drawing_.quiet(kQuietMs, kQuietMs)) {
      restless_ = false;
      settledUnread_ = true;
      return;
    }
    std::this_thread::sleep_for(kPoll);
    std::string now = signature(read());
    if (now == last) return;
    last = std::move(now);
  }
}

const Node* Screen::find(AtspiRole role, const std::string& name) {
  for (const Node& n : last()) {
    if (n.role == role && (name.empty() || n.name == name)) return &n;
  }
  return nullptr;
}

const Node* Screen::findNamed(const std::string& name) {
  for (const Node& n : last()) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

const Node* Screen::findNameStartingWith(const std::string& prefix) {
  for (const Node& n : last()) {
    if (n.name.rfind(prefix, 0) == 0) return &n;
  }
  return nullptr;
}

std::vector<const Node*> Screen::findAll(AtspiRole role) {
  std::vector<const Node*> out;
  for (const Node& n : last()) {
    if (n.role == role) out.push_back(&n);
  }
  return out;
}

Rect Screen::windowRect() {
  XWindowAttributes attributes;
  if (window_ == 0 || !XGetWindowAttributes(display_, window_, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::vector<Window> Screen::clientWindows() {
  return ignoringVanishedWindows([&] {
    std::vector<Window> out;
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &rootOut, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (children[i] == window_ || !XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) {
        continue;
      }
      if (a.c_class == InputOnly) continue;
      // Only the client's own windows: another program's (a notification bubble) may sit anywhere.
      // The server hands each connection one range of ids; Xvfb's ranges span 21 bits.
      constexpr unsigned long kClientIdBits = 0x1FFFFF;
      if (((children[i] ^ window_) & ~kClientIdBits) != 0) continue;
      out.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return out;
  });
}

std::vector<Rect> Screen::otherWindows() {
  const std::vector<Window> windows = clientWindows();
  return ignoringVanishedWindows([&] {
    std::vector<Rect> out;
    for (const Window w : windows) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display_, w, &a)) out.push_back({a.x, a.y, a.width, a.height});
    }
    return out;
  });
}

// GDK marks its tooltip windows with the window type a window manager reads.
std::vector<Rect> Screen::tooltips() {
  const std::vector<Window> windows = clientWindows();
  return ignoringVanishedWindows([&] {
    std::vector<Rect> out;
    const Atom typeAtom = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", True);
    const Atom tooltipAtom = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_TOOLTIP", True);
    if (typeAtom == None || tooltipAtom == None) return out;
    for (const Window w : windows) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, w, typeAtom, 0, 8, False, XA_ATOM, &type, &format, &items, &after, &data) !=
              Success ||
          data == nullptr) {
        continue;
      }
      const Atom* types = reinterpret_cast<const Atom*>(data);
      bool tooltip = false;
      for (unsigned long i = 0; i < items && format == 32; ++i) tooltip = tooltip || types[i] == tooltipAtom;
      XFree(data);
      XWindowAttributes a;
      if (tooltip && XGetWindowAttributes(display_, w, &a)) out.push_back({a.x, a.y, a.width, a.height});
    }
    return out;
  });
}

void Screen::resize(int width, int height) {
  XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  sync();
}

// Whatever sends input ends here: the screen counts as changed from now on.
void Screen::sync() {
  XSync(display_, False);
  drawing_.touched();
}

void Screen::clickAt(int x, int y, int button) {
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  sync();
}

void Screen::wheelAt(int x, int y, bool up, int steps) {
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const unsigned button = up ? 4 : 5;
  for (int step = 0; step < steps; ++step) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
  }
  sync();
}

void Screen::pointAt(const Node& node) {
  pointTo({node.extents.x + node.extents.width / 2, node.extents.y + node.extents.height / 2});
}

void Screen::pointTo(Point at) {
  XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
  sync();
}

Screen::Rest Screen::pointAway(int timeoutMs) {
  Rest rest;
  Window rootOut = 0, under = 0;
  int windowX = 0, windowY = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &rootOut, &under, &rest.pointer.x, &rest.pointer.y, &windowX,
                &windowY, &mask);
  XGetInputFocus(display_, &rest.focus, &rest.revert);
  // Without a window manager the focus may follow the pointer: off the windows it would leave
  // the client, which then draws itself as an inactive window.
  if (rest.focus == PointerRoot && under != 0) XSetInputFocus(display_, under, RevertToParent, CurrentTime);
  // The client's windows sit at the top left of a screen larger than any of them (the checks fail
  // a popup that leaves the main window), so the far corner is off all of them.
  const int screen = DefaultScreen(display_);
  pointTo({DisplayWidth(display_, screen) - 1, DisplayHeight(display_, screen) - 1});
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!tooltips().empty()) {
    if (std::chrono::steady_clock::now() >= end) {
      rest.tooltipGone = false;
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return rest;
}

void Screen::pointBack(const Rest& rest) {
  pointTo(rest.pointer);
  if (rest.focus == PointerRoot) XSetInputFocus(display_, PointerRoot, rest.revert, CurrentTime);
  sync();
}

void Screen::click(const Node& node, int button) {
  clickAt(node.extents.x + node.extents.width / 2, node.extents.y + node.extents.height / 2, button);
}

void Screen::key(const std::string& keysym, bool ctrl, bool shift, bool alt) {
  const KeySym sym = XStringToKeysym(keysym.c_str());
  const KeyCode code = sym != NoSymbol ? XKeysymToKeycode(display_, sym) : 0;
  if (code == 0) {
    std::fprintf(stderr, "tour: no key for %s\n", keysym.c_str());
    return;
  }
  // A character that sits on the shifted level of its key needs Shift.
  if (XkbKeycodeToKeysym(display_, code, 0, 0) != sym && XkbKeycodeToKeysym(display_, code, 0, 1) == sym) {
    shift = true;
  }
  // With no window manager, closing a dialog hands the focus to the root window, where keys are
  // lost; a person's desktop gives it back to the main window.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display_)) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  }
  auto modifier = [&](const char* name, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(name)), down, CurrentTime);
  };
  if (ctrl) modifier("Control_L", true);
  if (shift) modifier("Shift_L", true);
  if (alt) modifier("Alt_L", true);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (alt) modifier("Alt_L", false);
  if (shift) modifier("Shift_L", false);
  if (ctrl) modifier("Control_L", false);
  sync();
}

void Screen::type(const std::string& ascii) {
  for (const char c : ascii) {
    char name[2] = {c, '\0'};
    // Latin-1 keysyms share their codes with the characters; names exist only for letters.
    const KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(c));
    const char* symName = XKeysymToString(sym);
    key(symName != nullptr ? symName : name);
    // A key press has to reach the client before the next, or a fast burst arrives out of order.
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
  }
}

bool Screen::capture(const std::string& path) {
  const auto start = DrawingWatch::Clock::now();
  const bool saved = savePicture(path);
  spent_.capturing += secondsSince(start);
  return saved;
}

bool Screen::savePicture(const std::string& path) {
  const Rect r = windowRect();
  GdkWindow* root = gdk_get_default_root_window();
  const int screenWidth = gdk_window_get_width(root), screenHeight = gdk_window_get_height(root);
  if (r.width <= 0 || r.x + r.width > screenWidth || r.y + r.height > screenHeight) {
    std::fprintf(stderr, "tour: the window %s does not fit the %dx%d screen; no picture %s\n", describe(r).c_str(),
                 screenWidth, screenHeight, path.c_str());
    return false;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, r.x, r.y, r.width, r.height);
  if (pixbuf == nullptr) {
    std::fprintf(stderr, "tour: nothing could be read from the screen for %s\n", path.c_str());
    return false;
  }
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
  if (error != nullptr) {
    std::fprintf(stderr, "tour: %s: %s\n", path.c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(pixbuf);
  return saved;
}

}  // namespace qv::tour
