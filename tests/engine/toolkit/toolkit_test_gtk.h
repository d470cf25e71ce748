// GTK helpers for the toolkit's UI tests (run under tests/support/with-desktop).
#pragma once

#include <string>
#include <vector>

#include "engine/toolkit/toolkit_errors.h"
#include "tests/support/loop/test_loop.h"

namespace Gtk {
class Window;
}

namespace qv::test {

// Initialises GTK and gtkmm once per process.
void initGtk();
// Shows the window and waits until it is mapped and has drawn once.
void showAndSettle(Gtk::Window& window);

// Collects the errors the toolkit reports while it lives.
class ToolkitErrors {
 public:
  ToolkitErrors();
  ~ToolkitErrors();
  std::vector<ToolkitError> errors;

 private:
  ToolkitErrorHook previous_;
};

}  // namespace qv::test
