#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Registers the plug-in's channel "quorvel/clipboard".
QV_ENGINE_EXPORT void qv_clipboard_plugin_register_with_registrar(QvPluginRegistrar* registrar);

G_END_DECLS
