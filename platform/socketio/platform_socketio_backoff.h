// The reconnect back-off: 2^(attempt-1) s up to a maximum, optionally jittered.
#pragma once

#include <cstdint>

namespace qv {

// Delay in ms before reconnect attempt `attempt` (values below 1 count as 1): the smaller of
// 2^(attempt-1) s and maxMs (attempts above 20 take maxMs). With jitter j > 0 the delay is
// multiplied by 1 + j * u, rounded to whole ms and clamped to 0 .. maxMs. u lies in [-1, 1);
// the overload without it draws u at random.
std::int64_t backoffDelay(int attempt, double jitter, std::int64_t maxMs, double u);
std::int64_t backoffDelay(int attempt, double jitter = 0.0, std::int64_t maxMs = 60000);

}  // namespace qv
