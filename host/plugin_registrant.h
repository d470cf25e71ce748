#pragma once

#include <quorvel/engine.h>

// Registers the native plug-ins with the registry, in their fixed order.
void fl_register_plugins(QvPluginRegistry* registry);
