// Loaded by the view in the embedder tests: records its arguments and its preload, and sets a
// label as root. It also notes whether GIO's modules were loaded before it was linked.
#include <quorvel/engine.h>

#include <string>
#include <thread>

namespace {
// Written by the preload on the loader thread, read by the entry point after the view joined it.
std::string g_preload_assets;
std::thread::id g_preload_thread;
// GIO registers its local VFS when it loads its modules.
bool g_linked_after_gio_modules = false;

__attribute__((constructor)) void noteGioModules() { g_linked_after_gio_modules = g_type_from_name("GLocalVfs") != 0; }
}  // namespace

extern "C" __attribute__((visibility("default"))) bool test_app_linked_after_gio_modules() {
  return g_linked_after_gio_modules;
}

// Defined by a dependency of this library, and by the loader tests' process.
extern "C" const char* qv_test_symbol_owner();
extern "C" __attribute__((visibility("default"))) const char* test_app_symbol_owner() { return qv_test_symbol_owner(); }

extern "C" __attribute__((visibility("default"))) void quorvel_app_preload(const gchar* assets_path) {
  g_preload_assets = assets_path ? assets_path : "(null)";
  g_preload_thread = std::this_thread::get_id();
}

extern "C" __attribute__((visibility("default"))) void quorvel_app_main(QvEngine* engine) {
  std::string joined;
  for (gchar** arg = qv_engine_get_arguments(engine); *arg; ++arg) {
    if (!joined.empty()) joined += "|";
    joined += *arg;
  }
  GtkWidget* view = qv_engine_get_view_widget(engine);
  g_object_set_data_full(G_OBJECT(view), "test-app-arguments", g_strdup(joined.c_str()), g_free);
  g_object_set_data(G_OBJECT(view), "test-app-engine", engine);
  const bool elsewhere = g_preload_thread != std::thread::id() && g_preload_thread != std::this_thread::get_id();
  const std::string preload = g_preload_assets + (elsewhere ? " on the loader thread" : " on this thread");
  g_object_set_data_full(G_OBJECT(view), "test-app-preload", g_strdup(preload.c_str()), g_free);
  g_preload_assets = "(not run)";
  g_preload_thread = std::thread::id();
  qv_engine_set_root_widget(engine, gtk_label_new("test app root"));
}
