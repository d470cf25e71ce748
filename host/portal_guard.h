#pragma once

#include <gio/gio.h>

G_BEGIN_DECLS

// While the desktop framework starts, GTK's application object looks for the desktop portal's
// inhibit interface when no session manager is on the bus, and its lookup starts the portal
// (xdg-desktop-portal, which starts the document portal, the permission store and its backends).
// The client never inhibits; this guard lets the lookup find the portal when it already runs but
// never start it. Returns the filter to pass to portal_guard_remove, 0 without a session bus.
guint portal_guard_install(GDBusConnection** bus);
void portal_guard_remove(GDBusConnection* bus, guint filter);

G_END_DECLS
