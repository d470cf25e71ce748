/*
 * Holds one hook for the whole process and routes reported errors to it, or to standard error
 * while none is installed.
 */
#include "platform/errors/platform_errors.h"

#include <cstdio>

namespace qv {
namespace {
PlatformErrorHook& installedHook() {
  static PlatformErrorHook hook;
  return hook;
}
}  // namespace

PlatformErrorHook setPlatformErrorHook(PlatformErrorHook hook) {
  PlatformErrorHook previous = std::move(installedHook());
  installedHook() = std::move(hook);
  return previous;
}

void reportPlatformError(const std::string& error, const std::string& stack) {
  if (installedHook()) {
    installedHook()(error, stack);
    return;
  }
  std::fprintf(stderr, "uncaught error: %s\n%s", error.c_str(), stack.c_str());
}

std::string describeCurrentException() {
  try {
    // Rethrows the exception in flight so the clauses below can sort it by type; with none in
    // flight, a bare throw calls std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    return s ? s : "unknown error";
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace qv
