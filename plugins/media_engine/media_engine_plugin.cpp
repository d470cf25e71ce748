/*
 * Lists capture sources for the application and reports how a newer list differs from the last
 * one. Both getSources and refresh obtain their list through take, which also stores it in last_,
 * the baseline for the next refresh. The thumbnail size chosen by getSources stays in force for
 * later refreshes.
 */
#include "media_engine/media_engine_plugin.h"

#include <gtk/gtk.h>

#include <map>

#include "common/plugin_channel.h"
#include "media_engine/media_engine_sources.h"

// Channel "quorvel/media_engine": the desktop capture sources, JSON only.
//   getSources {"types": ["screen", "window"], "thumbnailSize": {"width", "height"}} -> [Source]
//   refresh {"types"} -> null; against the last list of those types it sends the events
//     sourceAdded {"source"}, sourceRemoved {"id"}, sourceNameChanged {"source"} and
//     sourceThumbnailChanged {"source"}
//   screenCapturePermitted -> true (X11 asks no permission)
// Source: {"id", "name", "type": "screen" | "window", "thumbnail": base64 PNG or ""}
namespace {

using qv::Json;
using qv::media::CaptureSource;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/media_engine";
constexpr int kDefaultThumbWidth = 400;
constexpr int kDefaultThumbHeight = 250;

Json sourceJson(const CaptureSource& source) {
  // The empty string is allocated too, so that one g_free serves both cases.
  gchar* encoded = source.thumbnail.empty()
                       ? g_strdup("")
                       : g_base64_encode(reinterpret_cast<const guchar*>(source.thumbnail.data()), source.thumbnail.size());
  Json json = {{"id", source.id}, {"name", source.name}, {"type", source.type}, {"thumbnail", encoded}};
  g_free(encoded);
  return json;
}

struct Types {
  bool screens = false;
  bool windows = false;
};

Types typesOf(const Json& args) {
  Types types;
  // Missing types, or arguments that are not an object, ask for nothing: both flags stay false.
  const Json list = args.is_object() ? args.value("types", Json::array()) : Json::array();
  if (!list.is_array()) throw qv::plugins::BadArguments("types: a list of \"screen\" and \"window\"");
  // Entries other than these two are ignored.
  for (const Json& type : list) {
    if (type == "screen") types.screens = true;
    if (type == "window") types.windows = true;
  }
  return types;
}

class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, kChannel) {
    channel_.on("getSources", [this](const Json& args, const Reply& reply) {
      const Types types = typesOf(args);
      const Json size = args.value("thumbnailSize", Json::object());
      // Each absent dimension returns to its default and not to the previous value: {"width": 200}
      // gives 200 by 250. A thumbnailSize that is not an object leaves the last size in place.
      if (size.is_object()) {
        thumbWidth_ = size.value("width", kDefaultThumbWidth);
        thumbHeight_ = size.value("height", kDefaultThumbHeight);
      }
      Json list = Json::array();
      for (const CaptureSource& source : take(types)) list.push_back(sourceJson(source));
      reply.success(list);
    });
    channel_.on("refresh", [this](const Json& args, const Reply& reply) {
      const Types types = typesOf(args);
      // Copied before take runs, because take overwrites last_ and every source would then be
      // compared with itself.
      std::map<std::string, CaptureSource> before;
      for (const auto& [id, source] : last_) {
        // Limited to the requested types; otherwise a refresh of screens alone would report all
        // known windows as removed.
        if ((source.type == "screen" && types.screens) || (source.type == "window" && types.windows)) before[id] = source;
      }
      for (const CaptureSource& source : take(types)) {
        auto it = before.find(source.id);
        if (it == before.end()) {
          send("sourceAdded", {{"source", sourceJson(source)}});
          continue;
        }
        if (it->second.name != source.name) send("sourceNameChanged", {{"source", sourceJson(source)}});
        // The PNG bytes are compared, so a thumbnail size changed since the last list can count as
        // a change as well. One source may send both this and the name event.
        if (it->second.thumbnail != source.thumbnail) send("sourceThumbnailChanged", {{"source", sourceJson(source)}});
        // Matched sources are struck off, so what is left after the loop has disappeared.
        before.erase(it);
      }
      for (const auto& [id, gone] : before) {
        last_.erase(id);
        send("sourceRemoved", {{"id", id}});
      }
      // Replies after the events, when all changes have been sent.
      reply.success(nullptr);
    });
    channel_.on("screenCapturePermitted", [](const Json&, const Reply& reply) { reply.success(true); });
  }

 private:
  // Lists the sources of those types and keeps them as the last list.
  std::vector<CaptureSource> take(const Types& types) {
    std::vector<CaptureSource> sources =
        qv::media::listSources(gdk_display_get_default(), types.screens, types.windows, thumbWidth_, thumbHeight_);
    // Drops the old entries of the listed types, including sources that no longer exist, and keeps
    // the other type's baseline.
    for (auto it = last_.begin(); it != last_.end();) {
      const bool listed = (it->second.type == "screen" && types.screens) || (it->second.type == "window" && types.windows);
      it = listed ? last_.erase(it) : std::next(it);
    }
    for (const CaptureSource& source : sources) last_[source.id] = source;
    return sources;
  }

  void send(const char* event, Json fields) {
    fields["event"] = event;
    channel_.sendEvent(fields);
  }

  qv::plugins::PluginChannel channel_;
  // The last known state of each source by id, for both types together.
  std::map<std::string, CaptureSource> last_;
  int thumbWidth_ = kDefaultThumbWidth;
  int thumbHeight_ = kDefaultThumbHeight;
};

}  // namespace

void qv_media_engine_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
