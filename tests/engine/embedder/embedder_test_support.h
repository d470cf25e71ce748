#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace qv::test {

inline void initGtkOnce() {
  static bool done = [] {
    gtk_init(nullptr, nullptr);
    return true;
  }();
  (void)done;
}

// Pumps the main loop until done() holds; false after about 5 s.
inline bool pumpUntil(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Runs every pending source once the queue is quiet.
inline void drainMainLoop() {
  for (int i = 0; i < 50; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(1000);
  }
}

}  // namespace qv::test
