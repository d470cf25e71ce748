#pragma once

#include <gtk/gtk.h>

#include "tests/support/display/test_display.h"
#include "tests/support/loop/test_loop.h"

namespace qv::test {

inline void initGtkOnce() {
  static bool done = [] {
    openDisplayOrExit();
    return true;
  }();
  (void)done;
}

// Lets the queue go quiet: drains what is ready 50 times, 1 ms apart, so late X replies and the
// sources they start run too.
inline void drainMainLoop() {
  for (int i = 0; i < 50; ++i) {
    drainContext();
    g_usleep(1000);
  }
}

}  // namespace qv::test
