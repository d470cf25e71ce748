#include "room_client/room_client_plugin.h"

#include "common/plugin_channel.h"

// Every method answers "not implemented" until the room client is built here.
void qv_room_client_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPendingChannel(registrar, "quorvel/room_client");
}
