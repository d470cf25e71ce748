/*
 * Brings GTK up once per process, waits until a window is really drawn, and gathers reported
 * toolkit errors in a list.
 */
#include "toolkit_test_gtk.h"

#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include "tests/support/display/test_display.h"

namespace qv::test {

void initGtk() {
  static bool done = false;
  if (done) return;
  done = true;
  Gtk::Main::init_gtkmm_internals();
  openDisplayOrExit();
}

void showAndSettle(Gtk::Window& window) {
  bool drawn = false;
  auto connection = window.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      false);
  window.show_all();
  pollUntil([&] { return window.get_mapped() && drawn; });
  // The handler refers to a local flag, so it must not outlive this call.
  connection.disconnect();
  drainContext();
}

// The hook may append only because errors is declared, and so built, before previous_.
ToolkitErrors::ToolkitErrors()
    : previous_(setToolkitErrorHook([this](const ToolkitError& error) { errors.push_back(error); })) {}

ToolkitErrors::~ToolkitErrors() { setToolkitErrorHook(previous_); }

}  // namespace qv::test
