#pragma once

#include <glib.h>

#include <functional>

namespace qv::test {

// Pumps the default main context until done() holds or about 5 s have passed.
inline bool pumpUntil(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

}  // namespace qv::test
