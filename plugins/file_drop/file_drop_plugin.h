#pragma once

#include <quorvel/engine.h>

G_BEGIN_DECLS

// Registers the plug-in's channel "quorvel/drop". Files dragged from the desktop onto the view or
// any other toplevel window of the process (a dialog, the editor's full-screen page) are told as
// "enter", "update", "leave" and "drop" events with the pointer's point in the view's coordinates
// ("x", "y") and on the screen ("rootX", "rootY"), the drop with the files' paths.
QV_ENGINE_EXPORT void qv_file_drop_plugin_register_with_registrar(QvPluginRegistrar* registrar);

G_END_DECLS
