// The engine's messenger: named platform channels carrying JSON method calls and events (see
// engine.h). Plain GLib, no GTK, so code that owns no widget can reach the plug-ins.
#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

#ifndef QV_ENGINE_EXPORT
#define QV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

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

G_END_DECLS
