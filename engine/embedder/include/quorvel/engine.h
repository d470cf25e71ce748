// The UI engine's embedding interface: what the host, the plug-ins and the application see of it.
//
// Host side: a project (where the bundle lies, the entry-point arguments), a view (a GTK widget that
// loads the application library, runs its entry point and emits "first-frame"), and the plug-in
// registry that the view implements.
//
// Both sides: the messenger, which carries named platform channels. A method call carries a method
// name and JSON arguments; its answer (JSON result, error, or "not implemented") always arrives
// asynchronously, on a later turn of the interface thread's main loop. Plug-ins can also push JSON
// events on a channel to the application's listeners.
//
// Application side: the engine handle its entry point receives, with the arguments, the asset
// folder, the messenger, the root-widget slot and the keyboard hooks (the key-data callback and the
// raw key-event handler).
//
// The messenger and the keyboard hooks are in engine_messenger.h and engine_keyboard.h, which need
// no GTK. Everything here runs on the interface (GTK main) thread.
#pragma once

#include <gtk/gtk.h>
#include <stdint.h>

#include <quorvel/engine_keyboard.h>
#include <quorvel/engine_messenger.h>
#include <quorvel/engine_textures.h>

G_BEGIN_DECLS

// ---------------------------------------------------------------------------------------------
// Start-up trace

// With QV_STARTUP_TRACE=1 in the environment, prints "[startup] <t> ms +<d> ms <step>" on standard
// error: <t> on the monotonic clock (CLOCK_MONOTONIC, the clock a benchmark can read beside it),
// <d> since the first step of the process. Otherwise does nothing. Any thread.
QV_ENGINE_EXPORT void qv_startup_trace(const gchar* step);
QV_ENGINE_EXPORT gboolean qv_startup_trace_enabled(void);

// ---------------------------------------------------------------------------------------------
// Project

#define QV_TYPE_PROJECT (qv_project_get_type())
QV_ENGINE_EXPORT G_DECLARE_FINAL_TYPE(QvProject, qv_project, QV, PROJECT, GObject)

// Default locations, from the running executable: assets in <exe dir>/data/assets, the application
// library in <exe dir>/lib/libquorvel_app.so. QV_APP_LIBRARY overrides the library path (tests).
QV_ENGINE_EXPORT QvProject* qv_project_new(void);
// Copies the NULL-terminated vector (NULL means no arguments).
QV_ENGINE_EXPORT void qv_project_set_entrypoint_arguments(QvProject* project, char** args);
// Borrowed, NULL-terminated, never NULL.
QV_ENGINE_EXPORT gchar** qv_project_get_entrypoint_arguments(QvProject* project);
QV_ENGINE_EXPORT const gchar* qv_project_get_assets_path(QvProject* project);
QV_ENGINE_EXPORT const gchar* qv_project_get_app_library_path(QvProject* project);
QV_ENGINE_EXPORT void qv_project_set_app_library_path(QvProject* project, const gchar* path);
// Starts opening the application library of the default locations on a loader thread at once,
// so that a view made later for a project with that library finds it loading or loaded, and reads
// the system's font configuration on a thread of its own meanwhile. For the host's start, before
// it builds the window; later calls do nothing.
QV_ENGINE_EXPORT void qv_project_preload_app_library(void);
// Adds the .ttf and .otf files of <assets_path>/fonts that fontconfig does not hold yet to its
// application fonts, after the host's start has added its own (qv_project_preload_app_library);
// returns every font file of that folder fontconfig holds, NULL-terminated (g_strfreev).
QV_ENGINE_EXPORT gchar** qv_bundle_fonts_register(const gchar* assets_path);

// ---------------------------------------------------------------------------------------------
// Plug-in registry and registrars

#define QV_TYPE_PLUGIN_REGISTRAR (qv_plugin_registrar_get_type())
QV_ENGINE_EXPORT G_DECLARE_FINAL_TYPE(QvPluginRegistrar, qv_plugin_registrar, QV, PLUGIN_REGISTRAR,
                                      GObject)

#define QV_TYPE_PLUGIN_REGISTRY (qv_plugin_registry_get_type())
QV_ENGINE_EXPORT G_DECLARE_INTERFACE(QvPluginRegistry, qv_plugin_registry, QV, PLUGIN_REGISTRY,
                                     GObject)

struct _QvPluginRegistryInterface {
  GTypeInterface g_iface;
  QvPluginRegistrar* (*get_registrar_for_plugin)(QvPluginRegistry* registry, const gchar* name);
};

// Transfer full: the caller releases the registrar when it has registered the plug-in.
QV_ENGINE_EXPORT QvPluginRegistrar* qv_plugin_registry_get_registrar_for_plugin(
    QvPluginRegistry* registry, const gchar* name);

// Registers the plug-in `name` without opening its library: `library` (a file name in the folder
// "lib" beside the executable, or an absolute path) is opened on the first call of `channel`, its registration function
// `register_symbol` runs then with a registrar of that name, and the call goes on to the handler
// the plug-in installed, as if it had been registered at once. When the library cannot be opened
// the call is answered with the error "plugin_unavailable" and the next call tries again.
QV_ENGINE_EXPORT void qv_plugin_registry_register_lazily(QvPluginRegistry* registry, const gchar* name,
                                                         const gchar* channel, const gchar* library,
                                                         const gchar* register_symbol);

QV_ENGINE_EXPORT const gchar* qv_plugin_registrar_get_name(QvPluginRegistrar* registrar);
QV_ENGINE_EXPORT QvMessenger* qv_plugin_registrar_get_messenger(QvPluginRegistrar* registrar);
// The view the plug-in serves; its top-level window is the main window.
QV_ENGINE_EXPORT GtkWidget* qv_plugin_registrar_get_view(QvPluginRegistrar* registrar);

// ---------------------------------------------------------------------------------------------
// View

#define QV_TYPE_VIEW (qv_view_get_type())
QV_ENGINE_EXPORT G_DECLARE_FINAL_TYPE(QvView, qv_view, QV, VIEW, GtkBox)

// The view takes its own reference to the project. Once realised, it loads the application library
// and runs its entry point on the next main-loop turn. Signals:
//   "first-frame" (no arguments): the application's root has been laid out and drawn once.
QV_ENGINE_EXPORT QvView* qv_view_new(QvProject* project);
QV_ENGINE_EXPORT void qv_view_set_background_color(QvView* view, const GdkRGBA* color);
QV_ENGINE_EXPORT QvMessenger* qv_view_get_messenger(QvView* view);
QV_ENGINE_EXPORT gboolean qv_view_has_drawn_first_frame(QvView* view);

// ---------------------------------------------------------------------------------------------
// Engine handle, as the application's entry point sees it

// The application library exports this symbol; the view calls it once.
#define QV_APP_ENTRY_POINT "quorvel_app_main"
typedef void (*QvAppEntryPoint)(QvEngine* engine);
// The library may export this one too: the loader thread calls it right after opening the library,
// before the entry point runs, with the project's asset folder. It runs while GTK starts on the
// interface thread, so it must not touch GTK; it may start work of its own to join later.
#define QV_APP_PRELOAD "quorvel_app_preload"
typedef void (*QvAppPreload)(const gchar* assets_path);

// Borrowed, NULL-terminated, never NULL.
QV_ENGINE_EXPORT gchar** qv_engine_get_arguments(QvEngine* engine);
QV_ENGINE_EXPORT const gchar* qv_engine_get_assets_path(QvEngine* engine);
QV_ENGINE_EXPORT QvMessenger* qv_engine_get_messenger(QvEngine* engine);
// The application's root widget (floating or not, the view sinks it). Replaces an earlier one.
// The first call after which the root is drawn leads to "first-frame".
QV_ENGINE_EXPORT void qv_engine_set_root_widget(QvEngine* engine, GtkWidget* root);
QV_ENGINE_EXPORT GtkWidget* qv_engine_get_view_widget(QvEngine* engine);

// Feeds one GDK key event through the keyboard pipeline, as the view does for its window's key
// events; answers whether the application handled it. For tests and for the view itself.
QV_ENGINE_EXPORT gboolean qv_engine_process_key_event(QvEngine* engine, GdkEventKey* event);

G_END_DECLS
