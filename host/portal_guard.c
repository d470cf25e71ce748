/*
 * Filters outgoing calls on the shared session bus so that a request to start the desktop portal
 * goes to a name nobody provides, and the bus answers with an error instead of launching it.
 * Installing hands out a bus reference and a filter id; removal takes both back.
 */
#include "portal_guard.h"

#include <string.h>

static const char kPortal[] = "org.freedesktop.portal.Desktop";
// A name no service provides: the bus answers "unknown service", as for an uninstalled portal.
static const char kNobody[] = "org.freedesktop.portal.Desktop.NotStartedAtLaunch";

// Runs on GDBus's worker thread for every message; rewrites only the start of the portal.
static GDBusMessage* keep_portal_unstarted(GDBusConnection* bus, GDBusMessage* message, gboolean incoming,
                                           gpointer data) {
  (void)bus;
  (void)data;
  if (incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
  if (g_strcmp0(g_dbus_message_get_destination(message), "org.freedesktop.DBus") != 0 ||
      g_strcmp0(g_dbus_message_get_member(message), "StartServiceByName") != 0) {
    return message;
  }
  GVariant* body = g_dbus_message_get_body(message);
  const gchar* name = NULL;
  guint32 flags = 0;
  if (body == NULL || !g_variant_is_of_type(body, G_VARIANT_TYPE("(su)"))) return message;
  // "&s" borrows the name from the body, so it must not be read once message is released; flags is
  // copied.
  g_variant_get(body, "(&su)", &name, &flags);
  if (strcmp(name, kPortal) != 0) return message;
  // The message may be locked against changes, so a copy gets the new body. The filter owns what
  // it was given and must release it.
  GDBusMessage* rewritten = g_dbus_message_copy(message, NULL);
  g_object_unref(message);
  if (rewritten == NULL) return NULL;
  g_dbus_message_set_body(rewritten, g_variant_new("(su)", kNobody, flags));
  return rewritten;
}

guint portal_guard_install(GDBusConnection** bus) {
  *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
  if (*bus == NULL) return 0;
  return g_dbus_connection_add_filter(*bus, keep_portal_unstarted, NULL, NULL);
}

void portal_guard_remove(GDBusConnection* bus, guint filter) {
  if (bus == NULL) return;
  if (filter != 0) g_dbus_connection_remove_filter(bus, filter);
  g_object_unref(bus);
}
