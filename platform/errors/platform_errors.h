// Uncaught errors of an event loop: a callback that threw. Whoever runs callbacks on a main loop
// (toolkit idles and timers, channel replies) catches and reports them here.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace qv {

// Answers whether the error was handled.
using PlatformErrorHook = std::function<bool(const std::string& error, const std::string& stack)>;

// Installs a hook and returns the one installed before (may be empty). Interface thread only.
PlatformErrorHook setPlatformErrorHook(PlatformErrorHook hook);
// Reports an error to the hook; without one it is printed to standard error.
void reportPlatformError(const std::string& error, const std::string& stack = "");
// Describes the exception currently being handled (inside a catch block).
std::string describeCurrentException();

// Runs fn and reports anything it throws instead of letting it escape into C code.
template <class Fn>
void runGuarded(Fn&& fn) {
  try {
    fn();
  } catch (...) {
    reportPlatformError(describeCurrentException());
  }
}

}  // namespace qv
