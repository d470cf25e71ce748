#include "secure_storage/secure_storage_plugin.h"

#include "common/plugin_channel.h"

namespace {

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/secure_storage") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_secure_storage_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/secure_storage", new Plugin(messenger));
}
