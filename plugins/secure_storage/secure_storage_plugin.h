#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Starts opening the keyring connection and its transfer session on a thread of its own, so that
// they are ready by the time the plug-in is registered and the first reads go out. Main thread,
// once the session bus is connected; later calls do nothing.
QV_ENGINE_EXPORT void qv_secure_storage_plugin_prepare(void);

// Registers the plug-in's channel "quorvel/secure_storage".
QV_ENGINE_EXPORT void qv_secure_storage_plugin_register_with_registrar(QvPluginRegistrar* registrar);

G_END_DECLS
