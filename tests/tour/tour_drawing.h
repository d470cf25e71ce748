// What the X server drew on the screen, as the Damage extension reports it: the tour knows a
// screen has come to rest when nothing was drawn for a while, instead of reading the whole
// accessibility tree again and again until two readings agree.
#pragma once

#include "tests/tour/tour_checks.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <vector>

namespace qv::tour {

class DrawingWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // Its own connection to the display, so no other reader takes its events. Ends the program with
  // a message when the display has no Damage extension.
  DrawingWatch();
  ~DrawingWatch();
  DrawingWatch(const DrawingWatch&) = delete;
  DrawingWatch& operator=(const DrawingWatch&) = delete;

  // Counts from now as if something was drawn: the program has yet to answer an input just sent.
  void touched();
  // Waits until nothing was drawn (or touched) for quietMs; false when timeoutMs passed first.
  bool quiet(int quietMs, int timeoutMs);
  // When the screen was last drawn (or touched), as far as the server has told so far.
  Clock::time_point lastChange();
  // Where the screen was drawn since the last call, on the screen; its first call: everywhere.
  std::vector<Rect> takeDrawn();

 private:
  void take();  // the server's reports so far

  Display* display_ = nullptr;
  Damage damage_ = 0;
  int eventBase_ = 0;
  Clock::time_point lastChange_ = Clock::now();
  std::vector<Rect> drawn_{Rect{0, 0, 1 << 15, 1 << 15}};
};

}  // namespace qv::tour
