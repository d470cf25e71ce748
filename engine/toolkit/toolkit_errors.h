// Errors that the toolkit catches in widgets, layout, painting and image loading.
#pragma once

#include <functional>
#include <string>

namespace qv {

struct ToolkitError {
  std::string exception;  // the error's description
  std::string stack;      // may be empty
  std::string library;    // where it came from, e.g. "widgets", "rendering", "image resource service"
  bool silent = false;    // the toolkit's own judgement that nobody needs to see it
};

using ToolkitErrorHook = std::function<void(const ToolkitError& error)>;

// Installs a hook and returns the previous one (may be empty). Interface thread only.
ToolkitErrorHook setToolkitErrorHook(ToolkitErrorHook hook);
// Without a hook the error is printed to standard error.
void reportToolkitError(const ToolkitError& error);

}  // namespace qv
