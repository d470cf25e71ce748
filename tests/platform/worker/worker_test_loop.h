// Capturing reported platform errors in the worker tests; waits run the main context (tests/support/loop).
#pragma once

#include <glib.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/errors/platform_errors.h"
#include "tests/support/loop/test_loop.h"

namespace qv::test {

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
