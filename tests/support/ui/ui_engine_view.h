// Hosts a test window's content as the program does: in the engine's view, whose keyboard
// pipeline (the toolkit's, installed here) sees every key before the window does, and which holds
// the focus at the start. The view runs a stand-in application library (the embedder tests'
// qv_embedder_test_app); the test links the engine.
#pragma once

#include <quorvel/engine.h>

#include <gtkmm/window.h>

#include "engine/toolkit/toolkit_keyboard.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::test {

// Fills window with a new engine view and shows it; the view's engine once it runs (set the
// screen with qv_engine_set_root_widget), or nullptr when it did not start within timeoutMs.
inline QvEngine* hostEngineView(Gtk::Window& window, const char* appLibrary, int timeoutMs = 30'000) {
  QvProject* project = qv_project_new();
  qv_project_set_app_library_path(project, appLibrary);
  GtkWidget* view = GTK_WIDGET(qv_view_new(project));
  g_object_unref(project);
  gtk_container_add(GTK_CONTAINER(window.gobj()), view);
  gtk_widget_show_all(GTK_WIDGET(window.gobj()));
  QvEngine* engine = nullptr;
  waitUntil([&] {
    engine = static_cast<QvEngine*>(g_object_get_data(G_OBJECT(view), "test-app-engine"));
    return engine != nullptr;
  }, timeoutMs);
  if (engine == nullptr) return nullptr;
  installToolkitKeyboard(engine);
  gtk_widget_grab_focus(view);  // as the host does
  return engine;
}

}  // namespace qv::test
