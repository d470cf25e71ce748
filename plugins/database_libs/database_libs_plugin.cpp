#include "database_libs/database_libs_plugin.h"

#include "common/plugin_channel.h"

namespace {

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, "quorvel/sqlcipher") {}

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_database_libs_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  qv::plugins::keepWithMessenger(messenger, "quorvel/sqlcipher", new Plugin(messenger));
}
