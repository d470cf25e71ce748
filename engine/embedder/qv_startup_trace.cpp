/*
 * Prints timed startup steps to stderr, but only when QV_STARTUP_TRACE is exactly "1".
 */
#include "quorvel/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool traceWanted() {
  // Read once, on first use; changing the environment later has no effect.
  static const bool wanted = [] {
    const char* value = std::getenv("QV_STARTUP_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}

double monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 2 s and 500000000 ns give 2500.0 ms.
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

gboolean qv_startup_trace_enabled(void) { return traceWanted(); }

void qv_startup_trace(const gchar* step) {
  if (!traceWanted()) return;
  // The first traced step sets the zero point for later differences.
  static const double first = monotonicMs();
  const double now = monotonicMs();
  // One write per line, so lines of several threads never mix.
  std::fprintf(stderr, "[startup] %.3f ms +%.3f ms %s\n", now, now - first, step);
}
