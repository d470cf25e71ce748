#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Registers the plug-in's channel "quorvel/room_client".
QV_ENGINE_EXPORT void qv_room_client_plugin_register_with_registrar(QvPluginRegistrar* registrar);

G_END_DECLS
