#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Registers the plug-in's channel "quorvel/sqlcipher".
QV_ENGINE_EXPORT void qv_database_libs_plugin_register_with_registrar(QvPluginRegistrar* registrar);

G_END_DECLS
