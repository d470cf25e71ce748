#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Registers the plug-in's channel "quorvel/secure_storage".
QV_ENGINE_EXPORT void qv_secure_storage_plugin_register_with_registrar(QvPluginRegistrar* registrar);

G_END_DECLS
