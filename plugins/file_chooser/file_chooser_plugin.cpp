#include "file_chooser/file_chooser_plugin.h"

#include "common/plugin_channel.h"

namespace {

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/file_chooser") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_file_chooser_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/file_chooser", new Plugin(messenger));
}
