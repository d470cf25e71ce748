#include "plugin_registrant.h"

#include "clipboard/clipboard_plugin.h"
#include "file_drop/file_drop_plugin.h"
#include "screen_geometry/screen_geometry_plugin.h"
#include "secure_storage/secure_storage_plugin.h"
#include "window_manager/window_manager_plugin.h"

typedef void (*RegisterFunction)(QvPluginRegistrar* registrar);

// The plug-ins the first screen never calls are not linked: each opens on its channel's first call.
// The database one would bring the cipher library and libcrypto into the program's own start.
typedef struct {
  const char* channel;
  const char* library;
  const char* register_symbol;
} LazyPlugin;

void fl_prepare_plugins(void) { qv_secure_storage_plugin_prepare(); }

void fl_register_plugins(QvPluginRegistry* registry) {
  static const struct {
    const char* name;
    RegisterFunction register_with_registrar;  // NULL for a plug-in opened later
    LazyPlugin lazy;                           // its channel, library and entry, when opened later
  } plugins[] = {
      {"AudioPlayerPlugin", NULL,
       {"quorvel/audio", "libquorvel_plugin_audio_player.so", "qv_audio_player_plugin_register_with_registrar"}},
      {"FileDropPlugin", qv_file_drop_plugin_register_with_registrar, {NULL, NULL, NULL}},
      {"FileChooserPlugin", NULL,
       {"quorvel/file_chooser", "libquorvel_plugin_file_chooser.so", "qv_file_chooser_plugin_register_with_registrar"}},
      {"SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar, {NULL, NULL, NULL}},
      {"MediaEnginePlugin", NULL,
       {"quorvel/media_engine", "libquorvel_plugin_media_engine.so", "qv_media_engine_plugin_register_with_registrar"}},
      {"RoomClientPlugin", NULL,
       {"quorvel/room_client", "libquorvel_plugin_room_client.so", "qv_room_client_plugin_register_with_registrar"}},
      {"ClipboardPlugin", qv_clipboard_plugin_register_with_registrar, {NULL, NULL, NULL}},
      {"ScreenGeometryPlugin", qv_screen_geometry_plugin_register_with_registrar, {NULL, NULL, NULL}},
      {"DatabaseLibsPlugin", NULL,
       {"quorvel/sqlcipher", "libquorvel_plugin_database_libs.so", "qv_database_libs_plugin_register_with_registrar"}},
      {"UrlLauncherPlugin", NULL,
       {"quorvel/url_launcher", "libquorvel_plugin_url_launcher.so", "qv_url_launcher_plugin_register_with_registrar"}},
      {"WindowManagerPlugin", qv_window_manager_plugin_register_with_registrar, {NULL, NULL, NULL}},
  };
  enum { COUNT = sizeof(plugins) / sizeof(plugins[0]) };
  QvPluginRegistrar* registrars[COUNT] = {NULL};
  for (int i = 0; i < COUNT; i++) {
    if (plugins[i].register_with_registrar == NULL) {
      const LazyPlugin* lazy = &plugins[i].lazy;
      qv_plugin_registry_register_lazily(registry, plugins[i].name, lazy->channel, lazy->library,
                                         lazy->register_symbol);
      continue;
    }
    registrars[i] = qv_plugin_registry_get_registrar_for_plugin(registry, plugins[i].name);
    plugins[i].register_with_registrar(registrars[i]);
  }
  // Released together once every plug-in is registered, the last one first.
  for (int i = COUNT - 1; i >= 0; i--) {
    if (registrars[i] != NULL) g_object_unref(registrars[i]);
  }
}
