// The eleven plug-ins registered on one view by the host's own registration: each answers on its
// own channel and anything it does not offer is "not implemented".
#include <string>
#include <vector>

#include "host/plugin_registrant.h"
#include "tests/plugins/plugins_test_support.h"

// A registry that hands out the view's registrars and keeps the plug-in names asked for, in order.
G_DECLARE_FINAL_TYPE(QvRecordingRegistry, qv_recording_registry, QV, RECORDING_REGISTRY, GObject)

struct _QvRecordingRegistry {
  GObject parent_instance;
  QvPluginRegistry* view;
  std::vector<std::string>* names;
};

static QvPluginRegistrar* qv_recording_registry_get_registrar_for_plugin(QvPluginRegistry* registry,
                                                                        const gchar* name) {
  QvRecordingRegistry* self = QV_RECORDING_REGISTRY(registry);
  self->names->push_back(name);
  return qv_plugin_registry_get_registrar_for_plugin(self->view, name);
}

static void qv_recording_registry_iface_init(QvPluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = qv_recording_registry_get_registrar_for_plugin;
}

G_DEFINE_TYPE_WITH_CODE(QvRecordingRegistry, qv_recording_registry, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(QV_TYPE_PLUGIN_REGISTRY, qv_recording_registry_iface_init))

static void qv_recording_registry_class_init(QvRecordingRegistryClass*) {}
static void qv_recording_registry_init(QvRecordingRegistry*) {}

namespace qv::plugins::test {
namespace {

class PluginChannelsTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    recorder_ = QV_RECORDING_REGISTRY(g_object_new(qv_recording_registry_get_type(), nullptr));
    recorder_->view = QV_PLUGIN_REGISTRY(view_);
    recorder_->names = &registered_;
    fl_register_plugins(QV_PLUGIN_REGISTRY(recorder_));
  }
  // A plug-in opened on its channel's first call asks the registry it was registered with, so the
  // recorder lives as long as the view.
  void TearDown() override {
    PluginTest::TearDown();
    g_clear_object(&recorder_);
  }

  std::vector<std::string> registered_;
  QvRecordingRegistry* recorder_ = nullptr;
};

TEST_F(PluginChannelsTest, TheHostRegistersEveryPluginInItsFixedOrder) {
  const std::vector<std::string> expected = {
      "AudioPlayerPlugin",   "FileDropPlugin",     "FileChooserPlugin", "SecureStoragePlugin",
      "MediaEnginePlugin",   "RoomClientPlugin",   "ClipboardPlugin",   "ScreenGeometryPlugin",
      "DatabaseLibsPlugin",  "UrlLauncherPlugin",  "WindowManagerPlugin"};
  EXPECT_EQ(registered_, expected);
}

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
      {"quorvel/media_engine", "createPeerConnection"},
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
      {"quorvel/media_engine", "screenCapturePermitted"},
  };
  const Json args[] = {nullptr, nullptr, nullptr, nullptr, {{"url", "https://x/"}}, {{"enabled", true}}, nullptr};
  for (size_t i = 0; i < std::size(calls); ++i) {
    Answer answer = call(calls[i].first, calls[i].second, args[i]);
    EXPECT_TRUE(answer.ok()) << calls[i].first << " " << calls[i].second << " -> " << answer;
  }
  EXPECT_EQ(call("quorvel/window_manager", "setTitle", "not an object").code, "bad_arguments");
}

}  // namespace
}  // namespace qv::plugins::test
