#include "audio_player/audio_player_plugin.h"

#include "common/plugin_channel.h"

namespace {

// The channel is registered so that the application's calls reach a handler; every method
// answers "not implemented" until audio playback is built here.
class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/audio") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_audio_player_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/audio", new Plugin(messenger));
}
