// The toolkit's throttled print to standard output, for diagnostics that may come in bursts
// (relayed worker lines, the keyboard guard). Each line is written once, in order, with a
// trailing newline and flushed; at most kDebugPrintBytesPerWindow bytes go out per
// kDebugPrintWindowMs, the rest waits for the next window on a clock timer, so a burst never
// stalls the interface thread. Interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// About what a terminal shows without lagging; a line longer than this still goes out whole.
inline constexpr std::size_t kDebugPrintBytesPerWindow = 12 * 1024;
inline constexpr std::int64_t kDebugPrintWindowMs = 1000;

// Queues text; each of its lines ("\n" separated) is printed as one line.
void debugPrint(std::string_view text);

// Lines queued and not written yet.
std::size_t debugPrintPending();

// Where lines go (each with its newline); the default writes to stdout and flushes. An empty sink
// restores the default. Returns the previous sink (empty for the default). For tests.
using DebugPrintSink = std::function<void(std::string_view line)>;
DebugPrintSink setDebugPrintSink(DebugPrintSink sink);

}  // namespace qv
