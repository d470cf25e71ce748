// The floor of any call through a worker thread: a message posted on a port to a thread that
// answers it at once on the same pair, and the answer's delivery back to this thread.
#pragma once

namespace qv::bench {

// Microseconds per round trip, the best of rounds of calls one after another; runs the calling
// thread's default context while it waits. With idleMs, both threads sleep that long before each
// call, as they do while a server takes its time: the time slept is not counted.
double portRoundTripMicros(int calls, int rounds, int idleMs = 0);

}  // namespace qv::bench
