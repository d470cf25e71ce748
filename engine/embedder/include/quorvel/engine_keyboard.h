// The engine's keyboard hooks as the application sees them: key-data records, raw key messages
// and the engine's own view of pressed keys (see engine.h). Plain GLib, no GTK.
#pragma once

#include <glib.h>
#include <stdint.h>

G_BEGIN_DECLS

#ifndef QV_ENGINE_EXPORT
#define QV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

typedef struct _QvEngine QvEngine;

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

G_END_DECLS
