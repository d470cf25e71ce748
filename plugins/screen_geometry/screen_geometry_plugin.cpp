#include "screen_geometry/screen_geometry_plugin.h"

#include "common/plugin_channel.h"

namespace {

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/screen_geometry") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_screen_geometry_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/screen_geometry", new Plugin(messenger));
}
