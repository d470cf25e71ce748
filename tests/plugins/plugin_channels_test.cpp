// All eleven plug-ins registered on one view, as the host does: each answers on its own channel
// and anything it does not offer is "not implemented".
#include "audio_player/audio_player_plugin.h"
#include "clipboard/clipboard_plugin.h"
#include "database_libs/database_libs_plugin.h"
#include "file_chooser/file_chooser_plugin.h"
#include "file_drop/file_drop_plugin.h"
#include "media_engine/media_engine_plugin.h"
#include "room_client/room_client_plugin.h"
#include "screen_geometry/screen_geometry_plugin.h"
#include "secure_storage/secure_storage_plugin.h"
#include "tests/plugins/plugins_test_support.h"
#include "url_launcher/url_launcher_plugin.h"
#include "window_manager/window_manager_plugin.h"

namespace qv::plugins::test {
namespace {

class PluginChannelsTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    const std::pair<const char*, RegisterFunction> plugins[] = {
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
    for (const auto& [name, registerWithRegistrar] : plugins) registerPlugin(name, registerWithRegistrar);
  }
};

TEST_F(PluginChannelsTest, UnknownMethodsAreNotImplementedOnEveryChannel) {
  for (const char* channel :
       {"quorvel/window_manager", "quorvel/secure_storage", "quorvel/url_launcher",
        "quorvel/clipboard", "quorvel/screen_geometry", "quorvel/file_chooser", "quorvel/drop",
        "quorvel/sqlcipher", "quorvel/audio", "quorvel/media_engine", "quorvel/room_client"}) {
    Answer answer = call(channel, "noSuchMethod", Json::object());
    EXPECT_EQ(answer.kind, QV_METHOD_RESPONSE_NOT_IMPLEMENTED) << channel << " -> " << answer;
  }
}

TEST_F(PluginChannelsTest, SubsystemsNotBuiltYetAnswerNotImplemented) {
  const std::pair<const char*, const char*> calls[] = {
      {"quorvel/audio", "play"},           {"quorvel/audio", "stop"},
      {"quorvel/media_engine", "getSources"}, {"quorvel/media_engine", "createPeerConnection"},
      {"quorvel/room_client", "connect"},  {"quorvel/room_client", "disconnect"},
  };
  for (const auto& [channel, method] : calls) {
    EXPECT_EQ(call(channel, method).kind, QV_METHOD_RESPONSE_NOT_IMPLEMENTED) << channel << " " << method;
  }
}

TEST_F(PluginChannelsTest, EachPluginAnswersOnItsOwnChannel) {
  // One cheap, side-effect-free method per channel that has any.
  const std::pair<const char*, const char*> calls[] = {
      {"quorvel/window_manager", "getSize"},   {"quorvel/screen_geometry", "getDisplays"},
      {"quorvel/clipboard", "hasImage"},       {"quorvel/sqlcipher", "getVersion"},
      {"quorvel/url_launcher", "canLaunch"},   {"quorvel/drop", "setEnabled"},
  };
  const Json args[] = {nullptr, nullptr, nullptr, nullptr, {{"url", "https://x/"}}, {{"enabled", true}}};
  for (size_t i = 0; i < std::size(calls); ++i) {
    Answer answer = call(calls[i].first, calls[i].second, args[i]);
    EXPECT_TRUE(answer.ok()) << calls[i].first << " " << calls[i].second << " -> " << answer;
  }
  EXPECT_EQ(call("quorvel/window_manager", "setTitle", "not an object").code, "bad_arguments");
}

}  // namespace
}  // namespace qv::plugins::test
