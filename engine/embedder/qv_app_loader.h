// Opening the application library on a loader thread: linking it and its dependencies takes a
// noticeable part of the start, so it overlaps with the host's own work. The host may start it
// before it makes the view (qv_project_preload_app_library); the view then takes that load.
#pragma once

#include <glib.h>
#include <gmodule.h>

struct QvAppLoad {
  GModule* module;  // null when the library could not be opened
  gchar* error;     // why, then
};

// A load of the library at `path`, whose preload is told `assets_path`: the one preloaded for
// both, else a new one.
GThread* qv_app_loader_start(const gchar* path, const gchar* assets_path);
// Waits for the load; the caller frees the result (g_free of error and of the result).
QvAppLoad* qv_app_loader_join(GThread* loader);
// The library path and the asset folder of a project with the default locations.
gchar* qv_app_loader_default_path(void);
gchar* qv_app_loader_default_assets_path(void);
// The folder of the running executable, or the current folder when /proc/self/exe is unreadable.
gchar* qv_executable_folder(void);
