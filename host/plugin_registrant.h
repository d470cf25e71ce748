#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Starts what the plug-ins make before they are registered: the keyring connection. Once the
// session bus is connected.
void fl_prepare_plugins(void);

// Registers the native plug-ins with the registry, in their fixed order.
void fl_register_plugins(QvPluginRegistry* registry);

G_END_DECLS
