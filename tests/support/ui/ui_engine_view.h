// Hosts a test window's content as the program does: in the engine's view, whose keyboard
// pipeline (the toolkit's, installed here) sees every key before the window does, and which holds
// the focus at the start. The view runs a stand-in application library (the embedder tests'
// qv_embedder_test_app); the test links the engine.
#pragma once

#include <quorvel/engine.h>

#include <gtkmm/window.h>

#include "engine/toolkit/toolkit_channel.h"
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

// A hidden engine view (with no application library) holding real plug-ins, whose messenger the
// application's channel client uses while it lives, as it uses the host's.
class PluginHostView {
 public:
  PluginHostView() {
    g_setenv("QV_APP_LIBRARY", "/nonexistent/libquorvel_app.so", TRUE);
    QvProject* project = qv_project_new();
    view_ = qv_view_new(project);
    g_object_unref(project);
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    setChannelMessenger(messenger());
  }
  ~PluginHostView() {
    setChannelMessenger(nullptr);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  PluginHostView(const PluginHostView&) = delete;
  PluginHostView& operator=(const PluginHostView&) = delete;

  void add(const char* name, void (*registerWithRegistrar)(QvPluginRegistrar*)) {
    QvPluginRegistrar* registrar = qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(view_), name);
    registerWithRegistrar(registrar);
    g_object_unref(registrar);
  }
  QvView* view() const { return view_; }
  QvMessenger* messenger() const { return qv_view_get_messenger(view_); }

 private:
  QvView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
};

}  // namespace qv::test
