// Sound playback (ring tones, voice messages) on GStreamer's playbin.
//
// Channel "quorvel/audio", JSON only:
//   play {"file": path | "asset": "sounds/ring.wav", "loop"?: false, "volume"?: 1.0} -> {"player": n}
//   setVolume {"player", "volume"} (0 to 1), pause {"player"}, resume {"player"},
//   stop {"player"} (ends and forgets the player)                                     -> null
// Events: {"event": "ended", "player"} when a sound that does not loop has played to its end
// (the player is forgotten then), {"event": "error", "player", "message"} when it cannot play.
// Error codes: "bad_arguments", "not_found" (no such file or asset), "no_player".
#include "audio_player/audio_player_plugin.h"

#include <dlfcn.h>
#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "common/plugin_channel.h"

namespace {

using qv::Json;
using qv::plugins::BadArguments;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/audio";

// The bundle's asset folder: data/assets beside the lib folder this plug-in lies in.
std::filesystem::path assetsFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&assetsFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path().parent_path() / "data" / "assets";
}

// An asset name stays inside the asset folder: relative, without "..".
std::filesystem::path assetPath(const std::string& name) {
  const std::filesystem::path relative(name);
  if (name.empty() || relative.is_absolute()) throw BadArguments("asset: not a relative asset name");
  for (const auto& part : relative) {
    if (part == "..") throw BadArguments("asset: not a relative asset name");
  }
  return assetsFolder() / relative;
}

class Player {
 public:
  Player(int64_t id, const std::filesystem::path& file, bool loop, double volume, std::function<void(const Json&)> emit)
      : id_(id), loop_(loop), emit_(std::move(emit)) {
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (playbin_ == nullptr) throw std::runtime_error("GStreamer's playbin is not installed");
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);
    // The sound server lists the stream by its title: the file's name, as a file without tags
    // would otherwise play as a nameless stream.
    if (GstElement* tags = gst_element_factory_make("taginject", nullptr)) {
      gchar* title = g_strescape(file.filename().c_str(), nullptr);
      gchar* description = g_strdup_printf("title=\"%s\"", title);
      g_object_set(tags, "tags", description, nullptr);
      g_object_set(playbin_, "audio-filter", tags, nullptr);
      g_free(description);
      g_free(title);
    }
    setVolume(volume);
    // Only sound: no video window even for a file that carries pictures.
    gint flags = 0;
    g_object_get(playbin_, "flags", &flags, nullptr);
    g_object_set(playbin_, "flags", (flags | 0x2) & ~0x1 & ~0x4, nullptr);
    GstBus* bus = gst_element_get_bus(playbin_);
    watch_ = gst_bus_add_watch(bus, &Player::onMessage, this);
    gst_object_unref(bus);
    gst_element_set_state(playbin_, GST_STATE_PLAYING);
  }

  ~Player() {
    g_source_remove(watch_);
    gst_element_set_state(playbin_, GST_STATE_NULL);
    gst_object_unref(playbin_);
  }

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // A volume as a slider gives it (cubic), as the sound server shows it too: 0.8 is its 80 %.
  void setVolume(double volume) {
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin_), GST_STREAM_VOLUME_FORMAT_CUBIC, volume);
  }
  void pause() { gst_element_set_state(playbin_, GST_STATE_PAUSED); }
  void resume() { gst_element_set_state(playbin_, GST_STATE_PLAYING); }
  bool finished() const { return finished_; }

 private:
  static gboolean onMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<Player*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS:
        if (self->loop_) {
          gst_element_seek_simple(self->playbin_, GST_FORMAT_TIME,
                                  static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
        } else {
          self->finished_ = true;
          self->emit_({{"event", "ended"}, {"player", self->id_}});
        }
        break;
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        self->finished_ = true;
        self->emit_({{"event", "error"}, {"player", self->id_}, {"message", error ? error->message : "unknown"}});
        g_clear_error(&error);
        break;
      }
      default: break;
    }
    return G_SOURCE_CONTINUE;
  }

  int64_t id_;
  bool loop_;
  bool finished_ = false;
  std::function<void(const Json&)> emit_;
  GstElement* playbin_ = nullptr;
  guint watch_ = 0;
};

double volumeArg(const Json& args) {
  const auto value = args.value("volume", Json(1.0));
  if (!value.is_number()) throw BadArguments("volume: not a number");
  return std::clamp(value.get<double>(), 0.0, 1.0);
}

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, kChannel) {
    static const bool ready = [] {
      gst_init(nullptr, nullptr);
      return true;
    }();
    (void)ready;
    channel_.on("play", [this](const Json& args, const Reply& reply) { play(args, reply); });
    channel_.on("setVolume", [this](const Json& args, const Reply& reply) {
      player(args).setVolume(volumeArg(args));
      reply.success();
    });
    channel_.on("pause", [this](const Json& args, const Reply& reply) {
      player(args).pause();
      reply.success();
    });
    channel_.on("resume", [this](const Json& args, const Reply& reply) {
      player(args).resume();
      reply.success();
    });
    channel_.on("stop", [this](const Json& args, const Reply& reply) {
      players_.erase(args.value("player", int64_t{0}));
      reply.success();
    });
  }

 private:
  Player& player(const Json& args) {
    auto it = players_.find(args.value("player", int64_t{0}));
    if (it == players_.end()) throw BadArguments("player: no such player");
    return *it->second;
  }

  void play(const Json& args, const Reply& reply) {
    const auto file = qv::plugins::optionalStringArg(args, "file");
    const auto asset = qv::plugins::optionalStringArg(args, "asset");
    if (file.has_value() == asset.has_value()) throw BadArguments("give either file or asset");
    const std::filesystem::path path = file ? std::filesystem::path(*file) : assetPath(*asset);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
      reply.error("not_found", "no sound at " + path.string());
      return;
    }
    const int64_t id = nextPlayer_++;
    auto emit = [this](const Json& event) {
      channel_.sendEvent(event);
      // A finished player is let go on a later turn, outside its own bus callback.
      const int64_t player = event.value("player", int64_t{0});
      g_idle_add_full(G_PRIORITY_DEFAULT, &Plugin::dropFinished, new Finished{alive_, this, player}, nullptr);
    };
    players_[id] = std::make_unique<Player>(id, path, qv::plugins::boolArg(args, "loop", false), volumeArg(args), emit);
    reply.success({{"player", id}});
  }

  struct Finished {
    std::weak_ptr<int> alive;  // the plug-in may be gone by the idle
    Plugin* plugin;
    int64_t player;
  };

  static gboolean dropFinished(gpointer data) {
    std::unique_ptr<Finished> entry(static_cast<Finished*>(data));
    if (entry->alive.expired()) return G_SOURCE_REMOVE;
    auto& players = entry->plugin->players_;
    if (auto it = players.find(entry->player); it != players.end() && it->second->finished()) players.erase(it);
    return G_SOURCE_REMOVE;
  }

  qv::plugins::PluginChannel channel_;
  std::map<int64_t, std::unique_ptr<Player>> players_;
  int64_t nextPlayer_ = 1;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

void qv_audio_player_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
