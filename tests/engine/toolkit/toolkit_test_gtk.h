// GTK helpers for the toolkit's UI tests (run under tests/support/with-desktop).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_errors.h"

namespace Gtk {
class Window;
}

namespace qv::test {

// Initialises GTK and gtkmm once per process.
void initGtk();
// Runs every main-loop source that is ready, without waiting.
void pumpMainLoop();
// Pumps (and lets the X server answer) until condition holds; false when it never did.
bool pumpUntil(const std::function<bool()>& condition);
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
