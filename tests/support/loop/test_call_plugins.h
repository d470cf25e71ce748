// A view in a window of its own with the room client, the media engine and the audio player registered, its
// messenger the application's channels: calls reach the real plug-ins, no application loaded.
#pragma once

#include <glib.h>
#include <gtk/gtk.h>
#include <quorvel/engine.h>

#include <utility>

#include "audio_player/audio_player_plugin.h"
#include "media_engine/media_engine_plugin.h"
#include "engine/toolkit/toolkit_channel.h"
#include "room_client/room_client_plugin.h"

namespace qv::test {

class CallPluginsHost {
 public:
  CallPluginsHost() {
    g_setenv("QV_APP_LIBRARY", "/nonexistent/libquorvel_app.so", TRUE);
    QvProject* project = qv_project_new();
    view_ = qv_view_new(project);
    g_object_unref(project);
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    const std::pair<const char*, void (*)(QvPluginRegistrar*)> plugins[] = {
        {"RoomClientPlugin", qv_room_client_plugin_register_with_registrar},
        {"AudioPlayerPlugin", qv_audio_player_plugin_register_with_registrar},
        {"MediaEnginePlugin", qv_media_engine_plugin_register_with_registrar},
    };
    for (const auto& [name, registerPlugin] : plugins) {
      QvPluginRegistrar* registrar = qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(view_), name);
      registerPlugin(registrar);
      g_object_unref(registrar);
    }
    setChannelMessenger(qv_view_get_messenger(view_));
  }
  ~CallPluginsHost() {
    setChannelMessenger(nullptr);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  CallPluginsHost(const CallPluginsHost&) = delete;
  CallPluginsHost& operator=(const CallPluginsHost&) = delete;

 private:
  QvView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
};

}  // namespace qv::test
