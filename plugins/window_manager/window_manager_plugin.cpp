#include "window_manager/window_manager_plugin.h"

#include "common/plugin_channel.h"

namespace {

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/window_manager") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_window_manager_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/window_manager", new Plugin(messenger));
}
