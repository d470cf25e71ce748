// The floor of any call through a worker thread: a message posted on a port to a thread that
// answers it at once on the same pair, and the answer's delivery back to this thread.
#pragma once

namespace qv::bench {

// Microseconds per round trip, the best of rounds of calls one after another; runs the calling
// thread's default context while it waits.
double portRoundTripMicros(int calls, int rounds);

}  // namespace qv::bench
