#include "qv_app_loader.h"

#include <mutex>

#include "quorvel/engine.h"

namespace {

std::mutex g_mutex;
gchar* g_preloaded_path = nullptr;  // guarded by g_mutex, with g_preloaded
GThread* g_preloaded = nullptr;

gpointer load_application_library(gpointer data) {
  g_autofree gchar* path = static_cast<gchar*>(data);
  auto* result = g_new0(QvAppLoad, 1);
  qv_startup_trace("engine: loading the application library");
  // Functions bind on their first call: most of the library's are not called at start.
  result->module = g_module_open(path, static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
  if (result->module == nullptr) result->error = g_strdup(g_module_error());
  qv_startup_trace("engine: application library loaded");
  return result;
}

GThread* start_load(const gchar* path) {
  return g_thread_new("app-loader", load_application_library, g_strdup(path));
}

}  // namespace

gchar* qv_executable_folder(void) {
  g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (exe == nullptr) return g_get_current_dir();
  return g_path_get_dirname(exe);
}

gchar* qv_app_loader_default_path(void) {
  const gchar* override_path = g_getenv("QV_APP_LIBRARY");
  if (override_path && *override_path) return g_strdup(override_path);
  g_autofree gchar* folder = qv_executable_folder();
  return g_build_filename(folder, "lib", "libquorvel_app.so", nullptr);
}

GThread* qv_app_loader_start(const gchar* path) {
  {
    std::lock_guard lock(g_mutex);
    if (g_preloaded != nullptr && g_strcmp0(g_preloaded_path, path) == 0) {
      GThread* loader = g_preloaded;
      g_preloaded = nullptr;
      g_clear_pointer(&g_preloaded_path, g_free);
      return loader;
    }
  }
  return start_load(path);
}

QvAppLoad* qv_app_loader_join(GThread* loader) { return static_cast<QvAppLoad*>(g_thread_join(loader)); }

void qv_project_preload_app_library(void) {
  std::lock_guard lock(g_mutex);
  if (g_preloaded != nullptr) return;
  g_preloaded_path = qv_app_loader_default_path();
  g_preloaded = start_load(g_preloaded_path);
}
