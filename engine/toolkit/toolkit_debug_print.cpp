#include "engine/toolkit/toolkit_debug_print.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/clock/platform_clock.h"

namespace qv {
namespace {

struct Printer {
  std::deque<std::string> lines;
  DebugPrintSink sink;
  std::int64_t windowStartMicros = 0;
  std::size_t windowBytes = 0;
  bool windowOpen = false;
  Clock* timerClock = nullptr;  // the clock the pending drain timer runs on
  TimerId timer = 0;
};

Printer& printer() {
  static Printer state;
  return state;
}

void writeLine(Printer& state, const std::string& line) {
  if (state.sink) {
    state.sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void drain();

void waitForNextWindow(Printer& state, std::int64_t nowMicros) {
  if (state.timer != 0 && state.timerClock == &clock()) return;
  std::int64_t leftMicros = state.windowStartMicros + kDebugPrintWindowMs * 1000 - nowMicros;
  std::int64_t delayMs = std::max<std::int64_t>(1, (leftMicros + 999) / 1000);
  state.timerClock = &clock();
  state.timer = clock().startTimer(
      delayMs,
      [] {
        printer().timer = 0;
        drain();
      },
      g_main_context_default());
}

void drain() {
  auto& state = printer();
  const std::int64_t now = clock().monotonicMicros();
  // A new window once the old one passed (or the clock was swapped and went back).
  if (!state.windowOpen || now - state.windowStartMicros >= kDebugPrintWindowMs * 1000 ||
      now < state.windowStartMicros) {
    state.windowOpen = true;
    state.windowStartMicros = now;
    state.windowBytes = 0;
  }
  while (!state.lines.empty()) {
    const std::string& line = state.lines.front();
    // A line longer than a whole window still goes out, alone, at the start of one.
    if (state.windowBytes > 0 && state.windowBytes + line.size() > kDebugPrintBytesPerWindow) break;
    state.windowBytes += line.size();
    std::string next = std::move(state.lines.front());
    state.lines.pop_front();
    writeLine(state, next);
  }
  if (!state.lines.empty()) waitForNextWindow(state, now);
}

}  // namespace

void debugPrint(std::string_view text) {
  auto& state = printer();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    line.push_back('\n');
    state.lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Behind queued lines a new one waits its turn, so the order holds.
  if (state.timer == 0 || state.timerClock != &clock()) drain();
}

std::size_t debugPrintPending() { return printer().lines.size(); }

DebugPrintSink setDebugPrintSink(DebugPrintSink sink) {
  auto previous = std::move(printer().sink);
  printer().sink = std::move(sink);
  return previous;
}

}  // namespace qv
