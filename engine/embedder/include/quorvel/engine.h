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
// Everything here runs on the interface (GTK main) thread.
#pragma once

#include <gtk/gtk.h>
#include <stdint.h>

G_BEGIN_DECLS

#define QV_ENGINE_EXPORT __attribute__((visibility("default")))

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
// so that a view made later for a project with that library finds it loading or loaded. For the
// host's start, before it builds the window; later calls do nothing.
QV_ENGINE_EXPORT void qv_project_preload_app_library(void);

// ---------------------------------------------------------------------------------------------
// Messenger and platform channels

#define QV_TYPE_MESSENGER (qv_messenger_get_type())
QV_ENGINE_EXPORT G_DECLARE_FINAL_TYPE(QvMessenger, qv_messenger, QV, MESSENGER, GObject)

#define QV_TYPE_METHOD_CALL (qv_method_call_get_type())
QV_ENGINE_EXPORT G_DECLARE_FINAL_TYPE(QvMethodCall, qv_method_call, QV, METHOD_CALL, GObject)

typedef enum {
  QV_METHOD_RESPONSE_SUCCESS = 0,
  QV_METHOD_RESPONSE_ERROR = 1,
  QV_METHOD_RESPONSE_NOT_IMPLEMENTED = 2,
} QvMethodResponseKind;

// What a caller receives. Strings are borrowed for the duration of the callback.
typedef struct {
  QvMethodResponseKind kind;
  const gchar* result_json;    // SUCCESS: the result, "null" when the handler gave none
  const gchar* error_code;     // ERROR: a short code; NOT_IMPLEMENTED: "not_implemented"
  const gchar* error_message;  // ERROR: readable text; NOT_IMPLEMENTED: "not implemented"
  const gchar* error_details;  // ERROR: JSON details, "null" when none
} QvMethodResponse;

typedef void (*QvMethodCallHandler)(QvMethodCall* call, gpointer user_data);
typedef void (*QvMethodResponseCallback)(const QvMethodResponse* response, gpointer user_data);
typedef void (*QvEventListener)(const gchar* channel, const gchar* event_json, gpointer user_data);

QV_ENGINE_EXPORT QvMessenger* qv_messenger_new(void);

// Installs (or with handler NULL removes) the handler of a channel. A channel without a handler
// answers every call with NOT_IMPLEMENTED.
QV_ENGINE_EXPORT void qv_messenger_set_method_handler(QvMessenger* messenger, const gchar* channel,
                                                      QvMethodCallHandler handler, gpointer user_data,
                                                      GDestroyNotify destroy);

// Calls a method. args_json NULL means "null". The callback (may be NULL) runs exactly once, on a
// later main-loop turn, also when the handler answers at once or drops the call unanswered (then
// as an ERROR "no_response").
QV_ENGINE_EXPORT void qv_messenger_invoke_method(QvMessenger* messenger, const gchar* channel,
                                                 const gchar* method, const gchar* args_json,
                                                 QvMethodResponseCallback callback,
                                                 gpointer user_data);

// Events from a plug-in to the application. Listeners run on a later main-loop turn.
QV_ENGINE_EXPORT guint qv_messenger_add_event_listener(QvMessenger* messenger, const gchar* channel,
                                                       QvEventListener listener, gpointer user_data,
                                                       GDestroyNotify destroy);
QV_ENGINE_EXPORT void qv_messenger_remove_event_listener(QvMessenger* messenger, guint listener_id);
QV_ENGINE_EXPORT void qv_messenger_send_event(QvMessenger* messenger, const gchar* channel,
                                              const gchar* event_json);

QV_ENGINE_EXPORT const gchar* qv_method_call_get_channel(QvMethodCall* call);
QV_ENGINE_EXPORT const gchar* qv_method_call_get_name(QvMethodCall* call);
// The JSON arguments, "null" when the caller gave none.
QV_ENGINE_EXPORT const gchar* qv_method_call_get_args(QvMethodCall* call);
// Exactly one respond call counts; later ones are ignored with a warning. A handler that answers
// later keeps a reference (g_object_ref) until it does.
QV_ENGINE_EXPORT void qv_method_call_respond_success(QvMethodCall* call, const gchar* result_json);
QV_ENGINE_EXPORT void qv_method_call_respond_error(QvMethodCall* call, const gchar* code,
                                                   const gchar* message, const gchar* details_json);
QV_ENGINE_EXPORT void qv_method_call_respond_not_implemented(QvMethodCall* call);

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

typedef struct _QvEngine QvEngine;

// The application library exports this symbol; the view calls it once.
#define QV_APP_ENTRY_POINT "quorvel_app_main"
typedef void (*QvAppEntryPoint)(QvEngine* engine);

// Borrowed, NULL-terminated, never NULL.
QV_ENGINE_EXPORT gchar** qv_engine_get_arguments(QvEngine* engine);
QV_ENGINE_EXPORT const gchar* qv_engine_get_assets_path(QvEngine* engine);
QV_ENGINE_EXPORT QvMessenger* qv_engine_get_messenger(QvEngine* engine);
// The application's root widget (floating or not, the view sinks it). Replaces an earlier one.
// The first call after which the root is drawn leads to "first-frame".
QV_ENGINE_EXPORT void qv_engine_set_root_widget(QvEngine* engine, GtkWidget* root);
QV_ENGINE_EXPORT GtkWidget* qv_engine_get_view_widget(QvEngine* engine);

// Keyboard. Every key transition reaches the application twice: first as a key-data record through
// the key-data callback, then as a raw key message through the key-event handler, whose answer says
// whether the application handled it (a handled key is not passed on to GTK's focus widget).
typedef enum {
  QV_KEY_DOWN = 0,
  QV_KEY_UP = 1,
  QV_KEY_REPEAT = 2,
} QvKeyEventKind;

typedef enum {
  QV_KEY_DEVICE_KEYBOARD = 0,
  QV_KEY_DEVICE_DIRECTIONAL_PAD = 1,
  QV_KEY_DEVICE_GAMEPAD = 2,
  QV_KEY_DEVICE_JOYSTICK = 3,
  QV_KEY_DEVICE_HDMI = 4,
} QvKeyDeviceKind;

typedef struct {
  int64_t timestamp_us;
  QvKeyEventKind kind;
  uint64_t physical;  // the hardware key code, stable per key
  uint64_t logical;   // the key value (keysym) without modifiers
  gboolean synthesized;
  QvKeyDeviceKind device_kind;
} QvKeyData;

// Answers whether the record was handled.
typedef gboolean (*QvKeyDataCallback)(const QvKeyData* data, gpointer user_data);
// Takes the raw key message as JSON and answers a newly allocated JSON text such as
// {"handled":true}; NULL counts as not handled. The raw message has the fields
// "type" ("keydown" or "keyup"), "keyCode" (keysym), "scanCode" (hardware code), "modifiers"
// (GDK modifier mask), "unicodeScalarValues" (0 when none) and "dispatch" (false for a key-down
// that the engine did not turn into a key-data record, such as a repeat of a held key).
typedef gchar* (*QvKeyEventHandler)(const gchar* raw_json, gpointer user_data);

QV_ENGINE_EXPORT void qv_engine_set_key_data_callback(QvEngine* engine, QvKeyDataCallback callback,
                                                      gpointer user_data);
QV_ENGINE_EXPORT void qv_engine_get_key_data_callback(QvEngine* engine, QvKeyDataCallback* callback,
                                                      gpointer* user_data);
QV_ENGINE_EXPORT void qv_engine_set_key_event_handler(QvEngine* engine, QvKeyEventHandler handler,
                                                      gpointer user_data);
QV_ENGINE_EXPORT void qv_engine_get_key_event_handler(QvEngine* engine, QvKeyEventHandler* handler,
                                                      gpointer* user_data);

// The engine's own view of pressed keys, as JSON {"<physical>": <logical>, ...}; newly allocated.
QV_ENGINE_EXPORT gchar* qv_engine_get_keyboard_state(QvEngine* engine);

// Feeds one GDK key event through the keyboard pipeline, as the view does for its window's key
// events; answers whether the application handled it. For tests and for the view itself.
QV_ENGINE_EXPORT gboolean qv_engine_process_key_event(QvEngine* engine, GdkEventKey* event);

G_END_DECLS
