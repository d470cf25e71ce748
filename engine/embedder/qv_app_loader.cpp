#include "qv_app_loader.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <mutex>

#include "qv_bundle_fonts.h"
#include "quorvel/engine.h"

namespace {

// What a load opens: the library, and the asset folder its preload is told.
struct LoadRequest {
  gchar* path;
  gchar* assets_path;
};

std::mutex g_mutex;
LoadRequest g_preloaded_request{};  // guarded by g_mutex, with g_preloaded
GThread* g_preloaded = nullptr;

// A process started with symbols put before the libraries' own (a preloaded allocator, an audit
// library) must find them in the application's libraries too.
bool interposes() {
  const gchar* preload = g_getenv("LD_PRELOAD");
  const gchar* audit = g_getenv("LD_AUDIT");
  return (preload != nullptr && *preload != '\0') || (audit != nullptr && *audit != '\0');
}

// Links the library with its dependencies searched before the rest of the process: they hold
// nearly every symbol that it and they ask for, and the linker would otherwise search each of
// the process's other libraries first, for each of tens of thousands of symbols. The libraries
// the process shares with it are among its dependencies, so a symbol binds where it did, or to
// another copy of the same code (an inline function of the C++ library that a library exports
// too). The GModule then takes the linked library; a failed link leaves the reason to it.
GModule* open_application_library(const gchar* path) {
  void* linked = dlopen(path, RTLD_LAZY | RTLD_LOCAL | (interposes() ? 0 : RTLD_DEEPBIND));
  GModule* module = g_module_open(path, static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
  if (linked != nullptr) dlclose(linked);
  return module;
}

gpointer load_application_library(gpointer data) {
  auto* request = static_cast<LoadRequest*>(data);
  auto* result = g_new0(QvAppLoad, 1);
  // GTK's start asks for the default VFS when it reads its theme, which loads GIO's modules. Made
  // here first, it does not wait behind the library's load, which holds the linker's lock, and
  // GTK's own work on the interface thread overlaps the load instead of following it.
  g_vfs_get_default();
  qv_startup_trace("engine: GIO modules loaded");
  qv_startup_trace("engine: loading the application library");
  // Functions bind on their first call: most of the library's are not called at start.
  result->module = open_application_library(request->path);
  if (result->module == nullptr) result->error = g_strdup(g_module_error());
  qv_startup_trace("engine: application library loaded");
  gpointer preload = nullptr;
  if (result->module != nullptr && g_module_symbol(result->module, QV_APP_PRELOAD, &preload) && preload != nullptr) {
    reinterpret_cast<QvAppPreload>(preload)(request->assets_path);
    qv_startup_trace("engine: application preload started");
  }
  g_free(request->path);
  g_free(request->assets_path);
  delete request;
  return result;
}

GThread* start_load(const gchar* path, const gchar* assets_path) {
  auto* request = new LoadRequest{g_strdup(path), g_strdup(assets_path)};
  return g_thread_new("app-loader", load_application_library, request);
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

gchar* qv_app_loader_default_assets_path(void) {
  g_autofree gchar* folder = qv_executable_folder();
  return g_build_filename(folder, "data", "assets", nullptr);
}

GThread* qv_app_loader_start(const gchar* path, const gchar* assets_path) {
  {
    std::lock_guard lock(g_mutex);
    if (g_preloaded != nullptr && g_strcmp0(g_preloaded_request.path, path) == 0 &&
        g_strcmp0(g_preloaded_request.assets_path, assets_path) == 0) {
      GThread* loader = g_preloaded;
      g_preloaded = nullptr;
      g_clear_pointer(&g_preloaded_request.path, g_free);
      g_clear_pointer(&g_preloaded_request.assets_path, g_free);
      return loader;
    }
  }
  return start_load(path, assets_path);
}

QvAppLoad* qv_app_loader_join(GThread* loader) { return static_cast<QvAppLoad*>(g_thread_join(loader)); }

void qv_project_preload_app_library(void) {
  std::lock_guard lock(g_mutex);
  if (g_preloaded != nullptr) return;
  g_preloaded_request.path = qv_app_loader_default_path();
  g_preloaded_request.assets_path = qv_app_loader_default_assets_path();
  qv_bundle_fonts_prepare(g_preloaded_request.assets_path);
  g_preloaded = start_load(g_preloaded_request.path, g_preloaded_request.assets_path);
}
