#include "media_engine/media_engine_plugin.h"

#include "common/plugin_channel.h"

namespace {

// The channel is registered so that the application's calls reach a handler; every method
// answers "not implemented" until the media engine (calls and screen capture) is built here.
class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/media_engine") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_media_engine_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/media_engine", new Plugin(messenger));
}
