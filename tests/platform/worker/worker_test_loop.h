// Waiting in tests without timers: the main context is iterated until a condition holds.
#pragma once

#include <glib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors/platform_errors.h"

namespace qv::test {

// Blocks on the global default context until done() holds; each wake-up re-checks.
inline void iterateUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Runs everything that is ready on the global default context now.
inline void drainMainContext() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// Collects reported platform errors for a test's lifetime, with the thread each arrived on.
class CapturedErrors {
 public:
  CapturedErrors()
      : previous_(setPlatformErrorHook([this](const std::string& error, const std::string&) {
          errors.push_back(error);
          threads.push_back(std::this_thread::get_id());
          return true;
        })) {}
  ~CapturedErrors() { setPlatformErrorHook(std::move(previous_)); }
  std::vector<std::string> errors;
  std::vector<std::thread::id> threads;

 private:
  PlatformErrorHook previous_;
};

}  // namespace qv::test
