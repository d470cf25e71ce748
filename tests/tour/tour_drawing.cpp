#include "tests/tour/tour_drawing.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qv::tour {

namespace {

constexpr int kStripPx = 8;
// Beyond this many areas drawn, their bounds stand for them all: a reading compares each element
// with every area.
constexpr std::size_t kMaxAreas = 256;

}  // namespace

DrawingWatch::DrawingWatch() {
  display_ = XOpenDisplay(nullptr);
  int errorBase = 0;
  if (display_ == nullptr || !XDamageQueryExtension(display_, &eventBase_, &errorBase)) {
    std::fprintf(stderr, "tour: the display cannot be opened or has no Damage extension\n");
    std::exit(2);
  }
  // The root window's damage is whatever any window draws on the screen, each drawing reported.
  damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
  XSync(display_, False);
}

DrawingWatch::~DrawingWatch() {
  if (damage_ != 0) XDamageDestroy(display_, damage_);
  XCloseDisplay(display_);
}

void DrawingWatch::touched() { lastChange_ = Clock::now(); }

void DrawingWatch::take() {
  bool drawn = false;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != eventBase_ + XDamageNotify) continue;
    const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
    drawn_.push_back({area.x, area.y, area.width, area.height});
    // A caret's blink and an overlay scroll bar's fade draw strips a few pixels wide for as long
    // as they last; nothing a picture is taken for waits on them.
    if (area.width <= kStripPx || area.height <= kStripPx) continue;
    drawn = true;
  }
  if (drawn) lastChange_ = Clock::now();
}

std::vector<Rect> DrawingWatch::takeDrawn() {
  take();
  if (drawn_.size() > kMaxAreas) {
    Rect bounds = drawn_.front();
    for (const Rect& r : drawn_) bounds = unite(bounds, r);
    drawn_.assign(1, bounds);
  }
  std::vector<Rect> out;
  out.swap(drawn_);
  return out;
}

DrawingWatch::Clock::time_point DrawingWatch::lastChange() {
  take();
  return lastChange_;
}

bool DrawingWatch::quiet(int quietMs, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto calm = std::chrono::milliseconds(quietMs);
  while (true) {
    take();
    const auto now = Clock::now();
    if (now - lastChange_ >= calm) return true;
    if (now >= end) return false;
    const auto wait = std::min(lastChange_ + calm, end) - now;
    pollfd watched{ConnectionNumber(display_), POLLIN, 0};
    poll(&watched, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
  }
}

}  // namespace qv::tour
