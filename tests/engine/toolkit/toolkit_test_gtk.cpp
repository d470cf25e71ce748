#include "toolkit_test_gtk.h"

#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

namespace qv::test {

void initGtk() {
  static bool done = false;
  if (done) return;
  done = true;
  Gtk::Main::init_gtkmm_internals();
  gtk_init(nullptr, nullptr);
}

void pumpMainLoop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool pumpUntil(const std::function<bool()>& condition) {
  // Bounded: the X server answers within a few turns; this is no timing assertion.
  for (int turn = 0; turn < 4000; ++turn) {
    pumpMainLoop();
    if (condition()) return true;
    g_usleep(1000);
  }
  return condition();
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
  pumpUntil([&] { return window.get_mapped() && drawn; });
  connection.disconnect();
  pumpMainLoop();
}

ToolkitErrors::ToolkitErrors()
    : previous_(setToolkitErrorHook([this](const ToolkitError& error) { errors.push_back(error); })) {}

ToolkitErrors::~ToolkitErrors() { setToolkitErrorHook(previous_); }

}  // namespace qv::test
