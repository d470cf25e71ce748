#include "audio_player/audio_player_plugin.h"

#include "common/plugin_channel.h"

// Every method answers "not implemented" until audio playback is built here.
void qv_audio_player_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPendingChannel(registrar, "quorvel/audio");
}
