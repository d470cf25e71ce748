#include "media_engine/media_engine_plugin.h"

#include "common/plugin_channel.h"

// Every method answers "not implemented" until the media engine is built here.
void qv_media_engine_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPendingChannel(registrar, "quorvel/media_engine");
}
