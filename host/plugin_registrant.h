#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Registers the native plug-ins with the registry, in their fixed order.
void fl_register_plugins(QvPluginRegistry* registry);

G_END_DECLS
