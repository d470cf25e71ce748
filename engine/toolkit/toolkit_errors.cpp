/*
 * Keeps one process-wide hook and sends reported errors to it, or to standard error while it is
 * empty.
 */
#include "engine/toolkit/toolkit_errors.h"

#include <cstdio>

namespace qv {
namespace {
ToolkitErrorHook& installedHook() {
  // Constructed on first use, so it is ready whenever a caller first asks.
  static ToolkitErrorHook hook;
  return hook;
}
}  // namespace

ToolkitErrorHook setToolkitErrorHook(ToolkitErrorHook hook) {
  ToolkitErrorHook previous = std::move(installedHook());
  installedHook() = std::move(hook);
  return previous;
}

void reportToolkitError(const ToolkitError& error) {
  if (installedHook()) {
    installedHook()(error);
    return;
  }
  std::fprintf(stderr, "toolkit error (%s): %s\n", error.library.c_str(), error.exception.c_str());
}

}  // namespace qv
