/*
 * Computes the reconnect delay by doubling from one second; the overload without a draw supplies a
 * random one.
 */
#include "platform/socketio/platform_socketio_backoff.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace qv {

std::int64_t backoffDelay(int attempt, double jitter, std::int64_t maxMs, double u) {
  const int n = std::max(attempt, 1);
  // Attempt 4 gives 1000 << 3 = 8000 ms. The limit of 20 keeps the shift from overflowing for
  // large attempt numbers.
  const std::int64_t base = n <= 20 ? (std::int64_t{1000} << (n - 1)) : maxMs;
  std::int64_t delay = std::min(base, maxMs);
  if (jitter > 0) {
    const double jittered = std::round(static_cast<double>(delay) * (1.0 + jitter * u));
    delay = std::clamp(static_cast<std::int64_t>(jittered), std::int64_t{0}, maxMs);
  }
  return delay;
}

std::int64_t backoffDelay(int attempt, double jitter, std::int64_t maxMs) {
  if (jitter <= 0) return backoffDelay(attempt, jitter, maxMs, 0.0);
  // One engine per thread, so concurrent callers share no state.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  return backoffDelay(attempt, jitter, maxMs, draw(engine));
}

}  // namespace qv
