#include "plugin_registrant.h"

#include "audio_player/audio_player_plugin.h"
#include "clipboard/clipboard_plugin.h"
#include "database_libs/database_libs_plugin.h"
#include "file_chooser/file_chooser_plugin.h"
#include "file_drop/file_drop_plugin.h"
#include "media_engine/media_engine_plugin.h"
#include "room_client/room_client_plugin.h"
#include "screen_geometry/screen_geometry_plugin.h"
#include "secure_storage/secure_storage_plugin.h"
#include "url_launcher/url_launcher_plugin.h"
#include "window_manager/window_manager_plugin.h"

typedef void (*RegisterFunction)(QvPluginRegistrar* registrar);

void fl_register_plugins(QvPluginRegistry* registry) {
  static const struct {
    const char* name;
    RegisterFunction register_with_registrar;
  } plugins[] = {
      {"AudioPlayerPlugin", qv_audio_player_plugin_register_with_registrar},
      {"FileDropPlugin", qv_file_drop_plugin_register_with_registrar},
      {"FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar},
      {"SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar},
      {"MediaEnginePlugin", qv_media_engine_plugin_register_with_registrar},
      {"RoomClientPlugin", qv_room_client_plugin_register_with_registrar},
      {"ClipboardPlugin", qv_clipboard_plugin_register_with_registrar},
      {"ScreenGeometryPlugin", qv_screen_geometry_plugin_register_with_registrar},
      {"DatabaseLibsPlugin", qv_database_libs_plugin_register_with_registrar},
      {"UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar},
      {"WindowManagerPlugin", qv_window_manager_plugin_register_with_registrar},
  };
  enum { COUNT = sizeof(plugins) / sizeof(plugins[0]) };
  QvPluginRegistrar* registrars[COUNT];
  for (int i = 0; i < COUNT; i++) {
    registrars[i] = qv_plugin_registry_get_registrar_for_plugin(registry, plugins[i].name);
    plugins[i].register_with_registrar(registrars[i]);
  }
  // Released together once every plug-in is registered, the last one first.
  for (int i = COUNT - 1; i >= 0; i--) g_object_unref(registrars[i]);
}
