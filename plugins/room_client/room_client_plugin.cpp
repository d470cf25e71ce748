// The room client: media rooms of calls on the room client library, with the devices on GStreamer.
//
// Channel "quorvel/room_client", JSON only. Rooms are numbered by the plug-in ("room").
//
// Methods:
//   createRoom {}                                   -> {"room": n, "options": {...the room's options}}
//   connect {"room", "url", "token", "iceServers": [{"urls": [..], "username"?, "credential"?}] | null}
//        -> {"local": Participant, "remotes": [Participant]} once connected
//   disconnect {"room"}                             -> null (also when not connected)
//   release {"room"}                                -> null: devices stopped, remote pictures dropped
//   setMicrophoneEnabled {"room", "enabled"}        -> null; the first on publishes the microphone,
//        off mutes it and lets the device go, on again unmutes it
//   setCameraEnabled {"room", "enabled"}            -> null; on publishes the camera, off unpublishes it
//   setScreenShareEnabled {"room", "enabled", "source": "screen:<n>" | "window:<xid>"} -> null; on
//        publishes the source as a screen share (VP8, 15 frames/s, 3 Mbit/s, no simulcast), off
//        unpublishes it
//   participants {"room"}                           -> {"local": Participant | null, "remotes": [Participant]}
// Participant: {"identity", "name", "sid", "speaking", "publications": [Publication]}
// Publication: {"sid", "kind": "audio"|"video", "source": "camera"|"microphone"|"screen_share"|
//   "screen_share_audio"|"unknown", "muted", "subscribed", "width", "height", "simulcast",
//   "textureId": n | null (a subscribed remote video: its frames in the engine's texture registry;
//   a local camera or screen share: its own small picture there)}
//
// Error codes: "connect" (the signal connection failed: "engine: signal failure…"),
// "media-connect" (the media connection failed: "engine: connection error…"), "permission" (the
// system refused a device), "device" (no such device, or it failed), "no_room" (unknown or
// released room, or not connected), "library" (the room client library is missing or refused),
// "bad_arguments" (a field missing or of the wrong type).
//
// Events: {"event", "room", ...}:
//   participantConnected {"participant"}, participantDisconnected {"identity"},
//   trackPublished / trackSubscribed {"identity", "publication"}, trackUnpublished /
//   trackUnsubscribed / trackMuted / trackUnmuted {"identity", "sid"},
//   localTrackPublished {"publication"}, localTrackUnpublished {"sid"},
//   activeSpeakersChanged {"identities"}, connectionStateChanged {"state": "connected"|
//   "reconnecting"|"disconnected"}, reconnecting {}, reconnected {}, disconnected {"reason"},
//   participantNameChanged {"identity", "name"}, trackSubscriptionFailed {"identity", "sid", "error"};
//   without a room: log {"records": [{"level", "target", "message"}]}, panic {"message"}.
#include "room_client/room_client_plugin.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"
#include "room_client/room_client_devices.h"
#include "room_client/room_client_library.h"

namespace {

using qv::Json;
using qv::plugins::Reply;
using namespace qv::room;

constexpr char kChannel[] = "quorvel/room_client";

// The options of every room and connection.
constexpr uint64_t kConnectTimeoutMs = 15000;
// Bits per second. The camera's limit is used twice, in the options reported to the caller and in
// the publish request, so both follow a change here.
constexpr uint64_t kCameraMaxBitrate = 1700000;
constexpr uint64_t kScreenMaxBitrate = 3000000;
constexpr double kCameraFrameRate = 30;

// Only describes the settings to the caller. The library gets its own from connect, setMicrophone
// and publish, so a value written out in both places has to be changed in both.
Json roomOptionsJson() {
  return {{"adaptiveStream", true},
          {"dynacast", true},
          {"autoSubscribe", true},
          {"joinRetries", 0},
          {"connectTimeoutMs", kConnectTimeoutMs},
          {"camera", {{"width", Camera::kWidth}, {"height", Camera::kHeight}, {"frameRate", Camera::kFrameRate},
                      {"maxBitrate", kCameraMaxBitrate}, {"codec", "vp8"}, {"simulcast", true}}},
          {"audio", {{"echoCancellation", true}, {"noiseSuppression", true}, {"autoGainControl", true},
                     {"highPassFilter", false}}}};
}

const char* sourceName(lk::TrackSource source) {
  switch (source) {
    case lk::SOURCE_CAMERA: return "camera";
    case lk::SOURCE_MICROPHONE: return "microphone";
    case lk::SOURCE_SCREENSHARE: return "screen_share";
    case lk::SOURCE_SCREENSHARE_AUDIO: return "screen_share_audio";
    default: return "unknown";
  }
}

// The two failures of a join tell themselves apart by the library's prefix.
std::string connectErrorKind(const std::string& message) {
  // rfind from position 0 matches only at the start of the message. The same words further on
  // still give "connect".
  return message.rfind("engine: connection error", 0) == 0 ? "media-connect" : "connect";
}

// A call names a room the plug-in does not hold.
class NoRoom : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A plain record of one track's publication, local or remote. The handles are bare numbers with 0
// for none, and copying the record doesn't copy ownership, so each handle must be dropped through
// one copy only.
struct Publication {
  std::string sid;
  bool video = false;
  lk::TrackSource source = lk::SOURCE_UNKNOWN;
  bool muted = false;
  bool simulcast = false;
  uint32_t width = 0;
  uint32_t height = 0;
  // The publication's own handle, apart from the track's. For a local track onPublished drops it
  // at once; for a remote one it goes when the track is unpublished.
  uint64_t handle = 0;
  // A subscribed remote track.
  uint64_t trackHandle = 0;
  // Also the key under which MediaRoutes finds the texture or the player for arriving frames.
  uint64_t streamHandle = 0;
  // Owned here for a remote track. For a local one it merely repeats LocalMedia::preview, which
  // owns the texture.
  int64_t textureId = 0;

  Json json() const {
    return {{"sid", sid},
            {"kind", video ? "video" : "audio"},
            {"source", sourceName(source)},
            {"muted", muted},
            {"subscribed", trackHandle != 0},
            {"width", width},
            {"height", height},
            {"simulcast", simulcast},
            {"textureId", textureId != 0 ? Json(textureId) : Json(nullptr)}};
  }
};

// Takes over the handle named in the message: whoever stores the result has to drop it.
Publication publicationFrom(const lk::OwnedTrackPublication& owned) {
  const auto& info = owned.info();
  Publication p;
  p.sid = info.sid();
  p.video = info.kind() == lk::KIND_VIDEO;
  p.source = info.source();
  p.muted = info.muted();
  p.simulcast = info.simulcasted();
  p.width = info.width();
  p.height = info.height();
  p.handle = owned.handle().id();
  return p;
}

// One member of a room with the publications by sid. Its handle is needed for requests in the
// local participant's name, such as publishing a track.
struct Participant {
  std::string identity;
  std::string name;
  std::string sid;
  uint64_t handle = 0;
  bool speaking = false;
  std::map<std::string, Publication> publications;

  Json json() const {
    Json pubs = Json::array();
    for (const auto& [sid, p] : publications) pubs.push_back(p.json());
    return {{"identity", identity}, {"name", name}, {"sid", sid}, {"speaking", speaking}, {"publications", pubs}};
  }
};

// Leaves publications empty; onConnect fills them from its answer, and later ones come as
// trackPublished events.
Participant participantFrom(const lk::OwnedParticipant& owned) {
  Participant p;
  p.identity = owned.info().identity();
  p.name = owned.info().name();
  p.sid = owned.info().sid();
  p.handle = owned.handle().id();
  return p;
}

// What the library's threads reach: the streams of subscribed tracks and the microphone frames in
// flight (the library reads a captured frame until it calls back).
struct MediaRoutes {
  // Guards the maps below, which the main loop, the microphone's capture thread and the library's
  // threads all use. It is held just for the lookup or change, never across a request to the
  // library.
  std::mutex mutex;
  std::map<uint64_t, int64_t> videoStreams;                       // stream handle -> texture id
  std::map<uint64_t, std::shared_ptr<RemoteAudio>> audioStreams;  // stream handle -> player
  std::map<uint64_t, std::vector<int16_t>> capturesInFlight;      // async id -> samples
  uint64_t framesReceived = 0;
};

// A local track: its source, track and publication, fed by a device.
enum class MediaKind { microphone, camera, screen };

// Zero handles and an empty sid mean "not there". A microphone that is switched off keeps source
// and track but has no device; a camera or screen that is switched off returns to the default
// state entirely.
struct LocalMedia {
  uint64_t source = 0;
  uint64_t track = 0;
  int64_t preview = 0;  // a local video's own picture, small, in the engine's texture registry
  std::string sid;  // set once published
  bool muted = false;
  // Feeds the source above, so it has to be reset before that source's handle is dropped.
  std::shared_ptr<Capture> device;
};

// A room moves from idle to connecting (pendingConnect set), to connected, to disconnecting
// (disconnectAsync not 0 while connected is still true), and back to idle. The object stays until
// release, and the handle stays with it until dropRoom.
struct Room {
  int64_t id = 0;
  uint64_t handle = 0;
  bool connected = false;
  uint64_t connectAsync = 0;
  // Holds the caller's reply from the request until onConnect answers it; its presence is what
  // marks a room as connecting.
  std::optional<Reply> pendingConnect;
  uint64_t disconnectAsync = 0;
  // Every disconnect call made while one is under way waits here, and a single answer from the
  // library completes them all.
  std::vector<Reply> pendingDisconnects;
  Participant local;
  std::map<std::string, Participant> remotes;
  LocalMedia microphone;
  LocalMedia camera;
  LocalMedia screen;
};

// Rooms, pending requests and replies belong to the main loop. Other threads never touch them: the
// library's threads get MediaRoutes, and workers and capture callbacks get copied handles and
// shared pointers. Results of a worker return to the main loop, where the room is looked up again
// by its id.
class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, kChannel) {
    on("createRoom", [this](const Json&, const Reply& reply) { createRoom(reply); });
    on("connect", [this](const Json& args, const Reply& reply) { connect(args, reply); });
    on("disconnect", [this](const Json& args, const Reply& reply) { disconnect(roomArg(args), reply); });
    on("release", [this](const Json& args, const Reply& reply) {
      // Reads the id without roomArg, so releasing an unknown or already released room succeeds
      // instead of answering "no_room".
      release(args.value("room", int64_t{0}));
      reply.success();
    });
    on("setMicrophoneEnabled", [this](const Json& args, const Reply& reply) {
      setMicrophone(roomArg(args), qv::plugins::boolArg(args, "enabled"), reply);
    });
    on("setScreenShareEnabled", [this](const Json& args, const Reply& reply) {
      const bool enabled = qv::plugins::boolArg(args, "enabled");
      // The source is asked for only when sharing starts; switching off works without one.
      setScreenShare(roomArg(args), enabled, enabled ? qv::plugins::stringArg(args, "source") : "", reply);
    });
    on("setCameraEnabled", [this](const Json& args, const Reply& reply) {
      setCamera(roomArg(args), qv::plugins::boolArg(args, "enabled"), reply);
    });
    on("participants", [this](const Json& args, const Reply& reply) {
      Room& room = roomArg(args);
      Json remotes = Json::array();
      for (const auto& [identity, p] : room.remotes) remotes.push_back(p.json());
      // The local participant is left out unless connected, since the record may still be that of
      // an earlier connection.
      reply.success({{"local", room.connected ? room.local.json() : Json(nullptr)}, {"remotes", remotes}});
    });
  }

  // A library that refuses a request answers the call with "library".
  void on(const char* method, qv::plugins::MethodHandler handler) {
    // The catch covers just the handler's own run. Work that finishes later, in a worker's
    // completion or an event, is outside it and has to answer its own failures.
    channel_.on(method, [handler = std::move(handler)](const Json& args, const Reply& reply) {
      try {
        handler(args, reply);
      } catch (const LibraryError& e) {
        reply.error("library", e.what());
      } catch (const NoRoom& e) {
        reply.error("no_room", e.what());
      }
    });
  }

  ~Plugin() {
    // Handlers go first. setHandlers takes the lock under which the thread handler runs, so it
    // waits for one in progress, and events already queued for the main loop carry an older
    // generation and are dropped. No event can then reach rooms that are being taken down.
    if (library_ != nullptr) library_->setHandlers({}, {});
    for (auto& [id, room] : rooms_) dropRoom(*room);
  }

 private:
  // Loads the library on the first call that needs it; throws LibraryError.
  RoomLibrary& library() {
    if (library_ == nullptr) {
      library_ = &RoomLibrary::get();
      // The thread handler shares ownership of the routes instead of holding the plug-in, whose
      // members belong to the main loop. The main handler does hold this, which is why the
      // destructor has to clear it.
      library_->setHandlers([routes = routes_](const lk::FfiEvent& event) { return onLibraryThread(*routes, event); },
                            [this](const lk::FfiEvent& event) { onEvent(event); });
    }
    return *library_;
  }

  // A missing "room" reads as 0, which is never handed out because ids start at 1, so it ends in
  // the same "no_room" as an unknown id.
  Room& roomArg(const Json& args) {
    const auto id = args.value("room", int64_t{0});
    auto it = rooms_.find(id);
    if (it == rooms_.end()) throw NoRoom("no room " + std::to_string(id) + " (never made, or released)");
    return *it->second;
  }

  // Makes only the plug-in's own record; the library learns of the room in connect. Since the
  // library is loaded here first, any code that holds a room may use library_ directly.
  void createRoom(const Reply& reply) {
    try {
      library();
    } catch (const LibraryError& e) {
      reply.error("library", e.what());
      return;
    }
    auto room = std::make_unique<Room>();
    room->id = nextRoom_++;
    const int64_t id = room->id;
    rooms_[id] = std::move(room);
    reply.success({{"room", id}, {"options", roomOptionsJson()}});
  }

  void connect(const Json& args, const Reply& reply) {
    Room& room = roomArg(args);
    // pendingConnect is checked too, so a second call during a join can't overwrite the first
    // caller's reply.
    if (room.connected || room.pendingConnect) {
      reply.error("connect", "the room is already connected");
      return;
    }
    lk::FfiRequest request;
    auto* connect = request.mutable_connect();
    connect->set_url(qv::plugins::stringArg(args, "url"));
    connect->set_token(qv::plugins::stringArg(args, "token"));
    auto* options = connect->mutable_options();
    options->set_auto_subscribe(true);
    options->set_adaptive_stream(true);
    options->set_dynacast(true);
    // The one retry (through the server's relays) is the caller's.
    options->set_join_retries(0);
    options->set_connect_timeout_ms(kConnectTimeoutMs);
    options->set_single_peer_connection(false);
    auto* rtc = options->mutable_rtc_config();
    // With null or no "iceServers" the request's list stays empty.
    if (auto servers = args.find("iceServers"); servers != args.end() && servers->is_array()) {
      for (const auto& server : *servers) {
        auto* ice = rtc->add_ice_servers();
        const auto urls = server.value("urls", Json());
        // Accepts one url as a string as well as a list. Entries that are not strings are skipped.
        if (urls.is_string()) ice->add_urls(urls.get<std::string>());
        if (urls.is_array()) {
          for (const auto& url : urls) {
            if (url.is_string()) ice->add_urls(url.get<std::string>());
          }
        }
        if (auto user = server.value("username", Json()); user.is_string()) ice->set_username(user.get<std::string>());
        if (auto pass = server.value("credential", Json()); pass.is_string()) ice->set_password(pass.get<std::string>());
      }
    }
    // The id is how onConnect finds this room again, so it is stored in the room as well as in the
    // request.
    room.connectAsync = library_->nextAsyncId();
    connect->set_request_async_id(room.connectAsync);
    room.pendingConnect = reply;
    try {
      const auto response = library_->request(request);
      // The library may answer with an id of its own, which then replaces ours. Its events are
      // handled on this same loop, so onConnect can't run before the id is in place.
      if (response.connect().async_id() != room.connectAsync) room.connectAsync = response.connect().async_id();
    } catch (const LibraryError& e) {
      // Clears the connecting state so that the same room can be tried again.
      room.pendingConnect.reset();
      reply.error("library", e.what());
    }
  }

  // Answers once the library reports that the room was left. The first call stops the devices and
  // sends the request; later ones only add their reply.
  void disconnect(Room& room, const Reply& reply) {
    if (!room.connected) {
      reply.success();
      return;
    }
    room.pendingDisconnects.push_back(reply);
    if (room.disconnectAsync != 0) return;
    stopLocalMedia(room);
    lk::FfiRequest request;
    request.mutable_disconnect()->set_room_handle(room.handle);
    room.disconnectAsync = library_->nextAsyncId();
    request.mutable_disconnect()->set_request_async_id(room.disconnectAsync);
    try {
      const auto response = library_->request(request);
      room.disconnectAsync = response.disconnect().async_id();
    } catch (const LibraryError& e) {
      // A refused request will bring no event, so the room is finished here. The callers still get
      // success, because the room counts as left.
      finishDisconnect(room);
    }
  }

  // Ends the connected state but keeps the room and its handle; dropRoom lets the handle go.
  void finishDisconnect(Room& room) {
    room.connected = false;
    room.disconnectAsync = 0;
    dropRemoteMedia(room);
    // The list is emptied before anyone is answered, so a reply that led back into this room would
    // find nothing to answer twice.
    auto replies = std::move(room.pendingDisconnects);
    room.pendingDisconnects.clear();
    for (const auto& r : replies) r.success();
  }

  void release(int64_t id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    dropRoom(*it->second);
    rooms_.erase(it);
  }

  // Used by release and by the destructor. Devices and streams stop while the room's handle is
  // still held, then every waiting caller gets an answer, and the handles go last. A join still
  // under way is answered with an error here; when its result arrives, onConnect finds no room for
  // it and drops what the library made.
  void dropRoom(Room& room) {
    stopLocalMedia(room);
    dropRemoteMedia(room);
    if (room.pendingConnect) room.pendingConnect->error("connect", "the room was released");
    room.pendingConnect.reset();
    for (const auto& r : room.pendingDisconnects) r.success();
    room.pendingDisconnects.clear();
    // A handle of 0 means the room never got connected, so there is nothing to leave.
    if (library_ != nullptr && room.handle != 0) {
      // Dropping the room's handle leaves the room.
      library_->dropHandle(room.local.handle);
      library_->dropHandle(room.handle);
    }
    room.handle = 0;
    room.connected = false;
  }

  // For a room that is being left as a whole: no unpublish request is sent per track, unlike in
  // unpublish.
  void stopLocalMedia(Room& room) {
    for (LocalMedia* media : {&room.microphone, &room.camera, &room.screen}) {
      // Stopping the capture first means that no frame is on its way to the source or the preview
      // picture when they are dropped below.
      media->device.reset();
      if (library_ != nullptr) {
        library_->dropHandle(media->track);
        library_->dropHandle(media->source);
      }
      if (media->preview != 0) qv_texture_registry_unregister(media->preview);
      *media = LocalMedia{};
    }
    room.local.publications.clear();
  }

  // Undoes subscribe and can be repeated, as everything dropped is set to 0. The publication's own
  // handle stays, because a track can be unsubscribed and still be published.
  void unsubscribe(Publication& p) {
    if (p.streamHandle != 0) {
      {
        // The route goes before the stream and the texture, so frames looked up from here on find
        // no target. A player in use by another thread lives on until that thread lets go of its
        // pointer.
        std::lock_guard lock(routes_->mutex);
        routes_->videoStreams.erase(p.streamHandle);
        routes_->audioStreams.erase(p.streamHandle);
      }
      library_->dropHandle(p.streamHandle);
    }
    // Separate from the stream, because a track whose stream request failed has a track handle and
    // no stream.
    if (p.trackHandle != 0) library_->dropHandle(p.trackHandle);
    if (p.textureId != 0) qv_texture_registry_unregister(p.textureId);
    p.streamHandle = p.trackHandle = 0;
    p.textureId = 0;
  }

  // Covers all participants and then forgets them. It doesn't drop their participant or
  // publication handles one by one.
  void dropRemoteMedia(Room& room) {
    for (auto& [identity, participant] : room.remotes) {
      for (auto& [sid, p] : participant.publications) unsubscribe(p);
    }
    room.remotes.clear();
  }

  // --- local devices ---------------------------------------------------------------------------

  // Reports a device's failure on the channel and leaves the state as it was.
  static void deviceFailed(const Reply& reply, const std::string& what, const std::string& error, bool permission) {
    reply.error(permission ? "permission" : "device", what + ": " + error);
  }

  // Switching on takes one of two ways. The first time it makes a source, opens the device in a
  // worker and publishes a track; after a mute the source and track are still there, so only the
  // device is opened again and the track unmuted. The reply is sent when that has finished, not
  // when this returns.
  void setMicrophone(Room& room, bool enabled, const Reply& reply) {
    if (!room.connected) {
      reply.error("no_room", "the room is not connected");
      return;
    }
    LocalMedia& mic = room.microphone;
    if (!enabled) {
      mic.device.reset();  // the microphone is released while muted
      // Before the first publication there is no track, and so nothing to mute.
      if (mic.track != 0) muteTrack(room, mic, true);
      reply.success();
      return;
    }
    if (mic.device) {
      reply.success();
      return;
    }
    // The source outlives the device: it is kept while muted and reused by the next switch-on. Its
    // rate and single channel have to match the frames that captureAudio sends.
    if (mic.source == 0) {
      lk::FfiRequest request;
      auto* source = request.mutable_new_audio_source();
      source->set_type(lk::AUDIO_SOURCE_NATIVE);
      source->mutable_options()->set_echo_cancellation(true);
      source->mutable_options()->set_noise_suppression(true);
      source->mutable_options()->set_auto_gain_control(true);
      source->set_sample_rate(kMicrophoneRate);
      source->set_num_channels(1);
      source->set_queue_size_ms(50);
      mic.source = library_->request(request).new_audio_source().source().handle().id();
    }
    // The worker and the capture callback get copies, never the room, which belongs to the main
    // loop and may be released while the device opens.
    const uint64_t sourceHandle = mic.source;
    auto routes = routes_;
    RoomLibrary* lib = library_;
    // Two slots shared by the worker, which fills one of them, and the completion, which reads
    // them. An empty slot for the device means failure.
    auto opened = std::make_shared<std::shared_ptr<Capture>>();
    auto failure = std::make_shared<DeviceError>("", false);
    const int64_t id = room.id;
    // Opening can block for up to the ten seconds that Capture::start allows, which would freeze
    // the interface on the main loop.
    qv::plugins::runInWorker(
        [opened, failure, sourceHandle, routes, lib] {
          try {
            *opened = std::make_shared<Microphone>([sourceHandle, routes, lib](const int16_t* samples, size_t count) {
              captureAudio(*lib, *routes, sourceHandle, samples, count);
            });
          } catch (const DeviceError& e) {
            *failure = e;
          }
        },
        [this, alive = std::weak_ptr<int>(alive_), id, opened, failure, reply](const std::string& error) {
          if (alive.expired()) return;  // the plug-in went while the device opened
          // Looked up afresh by id, as a reference taken before could point to a room released
          // meanwhile. When the room is gone, the opened device is not stored anywhere and stops
          // with the last pointer to it.
          Room* room = findRoom(id);
          if (room == nullptr || !room->connected) {
            reply.error("no_room", "the room was left");
            return;
          }
          if (!*opened) {
            // The worker's own error text wins if there is one; otherwise the DeviceError it
            // caught tells the reason.
            deviceFailed(reply, "the microphone could not be opened", error.empty() ? failure->what() : error,
                         failure->permission());
            return;
          }
          room->microphone.device = *opened;
          // An existing track means the microphone was published before and is only muted.
          if (room->microphone.track != 0) {
            muteTrack(*room, room->microphone, false);
            reply.success();
            return;
          }
          publish(*room, room->microphone, MediaKind::microphone, reply);
        });
  }

  // Unlike the microphone, a camera keeps nothing while off: its track is unpublished, and
  // switching on starts over with a new source, preview and track.
  void setCamera(Room& room, bool enabled, const Reply& reply) {
    if (!room.connected) {
      reply.error("no_room", "the room is not connected");
      return;
    }
    if (!enabled) {
      unpublish(room, room.camera);
      reply.success();
      return;
    }
    // Already capturing counts as done, so a repeated "on" doesn't open the device twice.
    if (room.camera.device) {
      reply.success();
      return;
    }
    openVideo(room, MediaKind::camera, Camera::kWidth, Camera::kHeight, "the camera could not be opened",
              [](const Camera::FrameSink& sink) { return std::make_shared<Camera>(sink); }, reply);
  }

  // Makes a video source of that size, opens its device off the main loop and publishes it; a
  // room left meanwhile or a device that fails drops the source again.
  void openVideo(Room& room, MediaKind kind, int width, int height, const std::string& failureText,
                 std::function<std::shared_ptr<Capture>(const Camera::FrameSink&)> open, const Reply& reply) {
    lk::FfiRequest request;
    auto* source = request.mutable_new_video_source();
    source->set_type(lk::VIDEO_SOURCE_NATIVE);
    source->mutable_resolution()->set_width(static_cast<uint32_t>(width));
    source->mutable_resolution()->set_height(static_cast<uint32_t>(height));
    source->set_is_screencast(kind == MediaKind::screen);
    // Runs within the method handler, so a refusal here reaches the caller as "library". At that
    // point nothing else has been made that would need cleaning up.
    const uint64_t sourceHandle = library_->request(request).new_video_source().source().handle().id();
    RoomLibrary* lib = library_;
    auto opened = std::make_shared<std::shared_ptr<Capture>>();
    auto failure = std::make_shared<DeviceError>("", false);
    const int64_t id = room.id;
    // Registered after the source, so a refused source leaves no texture behind.
    const int64_t preview = qv_texture_registry_register();
    qv::plugins::runInWorker(
        [opened, failure, sourceHandle, lib, open, preview] {
          try {
            *opened = open([sourceHandle, lib, preview](const I420Frame& frame) {
              captureVideo(*lib, sourceHandle, frame);
              pushPreview(preview, frame);
            });
          } catch (const DeviceError& e) {
            *failure = e;
          }
        },
        [this, alive = std::weak_ptr<int>(alive_), id, opened, failure, reply, sourceHandle, kind, failureText,
         preview](const std::string& error) {
          if (alive.expired()) return;
          Room* room = findRoom(id);
          if (room == nullptr || !room->connected || !*opened) {
            // The device stops first, as its callback still writes to the source and the preview
            // that are released next.
            opened->reset();
            library_->dropHandle(sourceHandle);
            qv_texture_registry_unregister(preview);
            // A room that was left takes precedence over a device failure, even if both happened.
            if (room == nullptr || !room->connected) return reply.error("no_room", "the room was left");
            deviceFailed(reply, failureText, error.empty() ? failure->what() : error, failure->permission());
            return;
          }
          LocalMedia& media = mediaOf(*room, kind);
          // All three are stored before publish, which reads the source from here and, if refused,
          // cleans up through unpublish.
          media.preview = preview;
          media.source = sourceHandle;
          media.device = *opened;
          publish(*room, media, kind, reply);
        });
  }

  static LocalMedia& mediaOf(Room& room, MediaKind kind) {
    return kind == MediaKind::screen ? room.screen : kind == MediaKind::camera ? room.camera : room.microphone;
  }

  // Where a desktop source lies: a monitor of the display or a window, by the media engine's ids.
  static bool screenArea(const std::string& id, ScreenCapture::Area& area) {
    GdkDisplay* display = gdk_display_get_default();
    // Root window coordinates and xids exist only on X11; on another kind of display no source can
    // be resolved.
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
    try {
      if (id.rfind("screen:", 0) == 0) {
        // The prefix is seven characters long, so "screen:1" gives index 1, the second monitor.
        // Text that is no number makes stoi throw, which the catch below turns into "no such
        // source"; the same holds for a window's id.
        const int index = std::stoi(id.substr(7));
        if (index < 0 || index >= gdk_display_get_n_monitors(display)) return false;
        GdkRectangle r;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, index), &r);
        // An xid of 0 tells ScreenCapture to use the rectangle.
        area = {0, r.x, r.y, r.width, r.height};
        return true;
      }
      if (id.rfind("window:", 0) == 0) {
        area.xid = std::stoul(id.substr(7));
        // The window may have been closed since it was listed. Untrapped, the X error from asking
        // about it would end the program.
        gdk_x11_display_error_trap_push(display);
        GdkWindow* window = gdk_x11_window_foreign_new_for_display(display, area.xid);
        if (window != nullptr) {
          gdk_window_get_geometry(window, nullptr, nullptr, &area.width, &area.height);
          g_object_unref(window);
        }
        gdk_x11_display_error_trap_pop_ignored(display);
        // Only the pointer's value is tested here; the window itself was released above. A size
        // left at 0 also counts as not found.
        return window != nullptr && area.width > 0 && area.height > 0;
      }
    } catch (const std::exception&) {
    }
    return false;
  }

  void setScreenShare(Room& room, bool enabled, const std::string& sourceId, const Reply& reply) {
    if (!room.connected) {
      reply.error("no_room", "the room is not connected");
      return;
    }
    unpublish(room, room.screen);  // a new source replaces the shown one
    if (!enabled) {
      reply.success();
      return;
    }
    ScreenCapture::Area area;
    // Checked after the running share has ended, so an id that can't be found leaves nothing
    // shared.
    if (!screenArea(sourceId, area)) {
      reply.error("device", "no such screen or window: " + sourceId);
      return;
    }
    int width = 0, height = 0;
    // The same calculation that ScreenCapture makes for its caps, so the resolution announced for
    // the source equals the size of the frames. A monitor of 2560 x 1440 gives 1920 x 1080 in
    // both.
    ScreenCapture::fittedSize(area.width, area.height, width, height);
    openVideo(room, MediaKind::screen, width, height, "the screen could not be captured",
              [area](const Camera::FrameSink& sink) { return std::make_shared<ScreenCapture>(area, sink); }, reply);
  }

  // Runs on the microphone's thread for each 10 ms frame. The samples are valid only during the
  // call while the library reads them later, so a copy is kept under the request's id until the
  // library's callback in onLibraryThread erases it.
  static void captureAudio(RoomLibrary& lib, MediaRoutes& routes, uint64_t source, const int16_t* samples,
                           size_t count) {
    const uint64_t async = lib.nextAsyncId();
    const int16_t* data = nullptr;
    {
      std::lock_guard lock(routes.mutex);
      // A library that stopped calling back must not make the queue grow without end.
      if (routes.capturesInFlight.size() > 200) return;
      auto& kept = routes.capturesInFlight[async];
      kept.assign(samples, samples + count);
      // Stays valid after the lock is released: other insertions and erasures don't move a map's
      // entry, and nobody resizes this vector.
      data = kept.data();
    }
    lk::FfiRequest request;
    auto* capture = request.mutable_capture_audio_frame();
    capture->set_source_handle(source);
    capture->set_request_async_id(async);
    auto* buffer = capture->mutable_buffer();
    // The request carries just the address, not the samples.
    buffer->set_data_ptr(reinterpret_cast<uint64_t>(data));
    buffer->set_num_channels(1);
    buffer->set_sample_rate(kMicrophoneRate);
    buffer->set_samples_per_channel(static_cast<uint32_t>(count));
    try {
      // Sent without the lock, because the callback for this frame takes the same mutex on a
      // library thread and may come before the request returns.
      lib.request(request);
    } catch (const LibraryError&) {
      std::lock_guard lock(routes.mutex);
      // No callback follows a refused frame, so its copy has to be erased here.
      routes.capturesInFlight.erase(async);
    }
  }

  // The sender's own picture: a quarter of the frame's width and height (at most 480 wide), as
  // BGRA sampled from the I420 planes (BT.601), on the capture's thread.
  static void pushPreview(int64_t texture, const I420Frame& frame) {
    // Rounded up so the width stays within 480, and never below 4. A 1280 x 720 frame gives step 4
    // and a 320 x 180 picture; 1920 x 1080 also gives 4, and 480 x 270.
    const int step = std::max(4, (frame.width + 479) / 480);
    const int width = frame.width / step, height = frame.height / step;
    if (width <= 0 || height <= 0) return;
    // Each capture thread keeps its own buffer, so after the first frame of a given size nothing
    // is allocated.
    thread_local std::vector<uint8_t> pixels;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    auto clamp = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Takes one source pixel per step without averaging. Chroma planes are half as wide and
        // high, so preview pixel x 10 at step 4 reads luma column 40 and chroma column 20.
        const int sx = x * step, sy = y * step;
        // Video range luma starts at 16 and chroma is centred on 128. White with luma 235 and
        // neutral chroma comes to 1.164 * 219 = 254.9, stored as 254 in all three colours.
        const double luma = 1.164 * (frame.planes[0][sy * frame.strides[0] + sx] - 16);
        const double u = frame.planes[1][(sy / 2) * frame.strides[1] + sx / 2] - 128;
        const double v = frame.planes[2][(sy / 2) * frame.strides[2] + sx / 2] - 128;
        uint8_t* out = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        // Blue, green, red, then opaque alpha. Strong colours can leave the range 0 to 255, hence
        // the clamp; a bare conversion to a byte would not be valid for such values.
        out[0] = clamp(luma + 2.017 * u);
        out[1] = clamp(luma - 0.392 * u - 0.813 * v);
        out[2] = clamp(luma + 1.596 * v);
        out[3] = 255;
      }
    }
    qv_texture_registry_push_bgra(texture, width, height, width * 4, pixels.data());
  }

  // Sends one frame by address, on the capture's thread. The request must be made before this
  // returns, since the planes are only mapped until then.
  static void captureVideo(RoomLibrary& lib, uint64_t source, const I420Frame& frame) {
    lk::FfiRequest request;
    auto* capture = request.mutable_capture_video_frame();
    capture->set_source_handle(source);
    capture->set_timestamp_us(g_get_monotonic_time());
    capture->set_rotation(lk::VIDEO_ROTATION_0);
    auto* buffer = capture->mutable_buffer();
    buffer->set_type(lk::I420);
    buffer->set_width(static_cast<uint32_t>(frame.width));
    buffer->set_height(static_cast<uint32_t>(frame.height));
    buffer->set_data_ptr(reinterpret_cast<uint64_t>(frame.planes[0]));
    buffer->set_stride(static_cast<uint32_t>(frame.strides[0]));
    // Each plane has its own stride and size, because rows may be padded beyond the picture's
    // width.
    for (int plane = 0; plane < 3; ++plane) {
      auto* component = buffer->add_components();
      component->set_data_ptr(reinterpret_cast<uint64_t>(frame.planes[plane]));
      component->set_stride(static_cast<uint32_t>(frame.strides[plane]));
      component->set_size(static_cast<uint32_t>(frame.sizes[plane]));
    }
    try {
      lib.request(request);  // the library copies the frame before it answers
    } catch (const LibraryError&) {
    }
  }

  // Runs from a device's opening on the main loop, outside the method handlers' catch: a refused
  // request answers the call and leaves no device capturing.
  void publish(Room& room, LocalMedia& media, MediaKind kind, const Reply& reply) {
    const bool video = kind != MediaKind::microphone;
    lk::FfiRequest create;
    try {
      if (video) {
        create.mutable_create_video_track()->set_name(kind == MediaKind::screen ? "screen" : "camera");
        create.mutable_create_video_track()->set_source_handle(media.source);
        media.track = library_->request(create).create_video_track().track().handle().id();
      } else {
        create.mutable_create_audio_track()->set_name("microphone");
        create.mutable_create_audio_track()->set_source_handle(media.source);
        media.track = library_->request(create).create_audio_track().track().handle().id();
      }
    } catch (const LibraryError& e) {
      // The sid is still empty here, so this stops the device and drops the handles without asking
      // the library to unpublish anything.
      unpublish(room, media);
      reply.error("library", e.what());
      return;
    }
    lk::FfiRequest request;
    auto* publish = request.mutable_publish_track();
    publish->set_local_participant_handle(room.local.handle);
    publish->set_track_handle(media.track);
    auto* options = publish->mutable_options();
    options->set_source(kind == MediaKind::screen   ? lk::SOURCE_SCREENSHARE
                        : kind == MediaKind::camera ? lk::SOURCE_CAMERA
                                                    : lk::SOURCE_MICROPHONE);
    // A microphone falls through both branches and is published without codec or bitrate options
    // of its own.
    if (kind == MediaKind::camera) {
      options->set_video_codec(lk::VP8);
      options->set_simulcast(true);
      options->mutable_video_encoding()->set_max_bitrate(kCameraMaxBitrate);
      options->mutable_video_encoding()->set_max_framerate(kCameraFrameRate);
    } else if (kind == MediaKind::screen) {
      options->set_video_codec(lk::VP8);
      options->set_simulcast(false);
      options->mutable_video_encoding()->set_max_bitrate(kScreenMaxBitrate);
      options->mutable_video_encoding()->set_max_framerate(ScreenCapture::kFrameRate);
    }
    const uint64_t async = library_->nextAsyncId();
    publish->set_request_async_id(async);
    // Entered before the request is made, so the answer finds its entry however soon it comes.
    pendingPublishes_.insert_or_assign(async, PendingPublish{room.id, kind, reply});
    try {
      const auto response = library_->request(request);
      if (response.publish_track().async_id() != async) {
        // Moves the entry to the id the library chose, with the waiting reply in it. This happens
        // before control returns to the loop that runs onPublished.
        auto node = pendingPublishes_.extract(async);
        node.key() = response.publish_track().async_id();
        pendingPublishes_.insert(std::move(node));
      }
    } catch (const LibraryError& e) {
      // No answer will come for a refused request. The entry goes before the reply is used, so the
      // caller is answered once.
      pendingPublishes_.erase(async);
      unpublish(room, media);
      reply.error("library", e.what());
    }
  }

  // Brings a local track back to the default state from whatever stage it had reached, including
  // "nothing there", so callers need not check first. The order is device, publication, handles,
  // preview.
  void unpublish(Room& room, LocalMedia& media) {
    media.device.reset();
    // The sid is set only in onPublished; before that there is no publication to withdraw.
    if (!media.sid.empty()) {
      lk::FfiRequest request;
      auto* unpublish = request.mutable_unpublish_track();
      unpublish->set_local_participant_handle(room.local.handle);
      unpublish->set_track_sid(media.sid);
      unpublish->set_stop_on_unpublish(true);
      // A fresh id that is not remembered: nobody waits for this answer.
      unpublish->set_request_async_id(library_->nextAsyncId());
      try {
        // A refusal changes nothing for the caller, as the local side is taken down either way.
        library_->request(request);
      } catch (const LibraryError&) {
      }
      room.local.publications.erase(media.sid);
    }
    library_->dropHandle(media.track);
    library_->dropHandle(media.source);
    if (media.preview != 0) qv_texture_registry_unregister(media.preview);
    media = LocalMedia{};
  }

  // Tells the library, then notes the state in both places that hold it: the media and its entry
  // in the room's publications. That entry is missing until the track is published.
  void muteTrack(Room& room, LocalMedia& media, bool mute) {
    lk::FfiRequest request;
    request.mutable_local_track_mute()->set_track_handle(media.track);
    request.mutable_local_track_mute()->set_mute(mute);
    try {
      library_->request(request);
    } catch (const LibraryError&) {
    }
    media.muted = mute;
    if (auto it = room.local.publications.find(media.sid); it != room.local.publications.end()) it->second.muted = mute;
  }

  // --- events ----------------------------------------------------------------------------------

  // On the library's threads: frames and captured buffers, which must not wait for the main loop.
  static bool onLibraryThread(MediaRoutes& routes, const lk::FfiEvent& event) {
    RoomLibrary& lib = RoomLibrary::get();
    if (event.has_video_stream_event() && event.video_stream_event().has_frame_received()) {
      const auto& buffer = event.video_stream_event().frame_received().buffer();
      const auto& info = buffer.info();
      int64_t texture = 0;
      {
        std::lock_guard lock(routes.mutex);
        auto it = routes.videoStreams.find(event.video_stream_event().stream_handle());
        // Stays 0 for a stream that was unsubscribed while frames were still arriving; such a
        // frame is not shown.
        if (it != routes.videoStreams.end()) texture = it->second;
        ++routes.framesReceived;
      }
      if (texture != 0 && info.type() == lk::BGRA) {
        // Without a given stride the rows are taken as tightly packed, four bytes a pixel: 640
        // pixels make 2560 bytes.
        const uint32_t stride = info.has_stride() && info.stride() != 0 ? info.stride() : info.width() * 4;
        qv_texture_registry_push_bgra(texture, static_cast<int32_t>(info.width()), static_cast<int32_t>(info.height()),
                                      static_cast<int32_t>(stride), reinterpret_cast<const uint8_t*>(info.data_ptr()));
      }
      // The library owns the pixels until this handle goes, so it is dropped after the push, and
      // for frames without a target too, as they would pile up otherwise.
      lib.dropHandle(buffer.handle().id());
      return true;
    }
    if (event.has_audio_stream_event() && event.audio_stream_event().has_frame_received()) {
      const auto& frame = event.audio_stream_event().frame_received().frame();
      // A pointer of its own keeps the player alive after the lock is released, even if the track
      // is unsubscribed during the push.
      std::shared_ptr<RemoteAudio> player;
      {
        std::lock_guard lock(routes.mutex);
        auto it = routes.audioStreams.find(event.audio_stream_event().stream_handle());
        if (it != routes.audioStreams.end()) player = it->second;
      }
      if (player) {
        // push wants samples per channel, which is the count the library gives. The stream was
        // asked for with the same rate and channel count as the player.
        player->push(reinterpret_cast<const int16_t*>(frame.info().data_ptr()), frame.info().samples_per_channel());
      }
      lib.dropHandle(frame.handle().id());
      return true;
    }
    if (event.has_capture_audio_frame()) {
      std::lock_guard lock(routes.mutex);
      // The library has finished reading this frame, so the copy made in captureAudio can go.
      routes.capturesInFlight.erase(event.capture_audio_frame().async_id());
      return true;
    }
    return false;
  }

  Room* findRoom(int64_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
  }

  Room* roomByHandle(uint64_t handle) {
    for (auto& [id, room] : rooms_) {
      // Rooms that are not connected yet all hold handle 0, so 0 must match none of them.
      if (room->handle == handle && handle != 0) return room.get();
    }
    return nullptr;
  }

  // Adds the two fields common to a room's events to the event's own ones.
  void send(const Room& room, const std::string& name, Json fields = Json::object()) {
    fields["event"] = name;
    fields["room"] = room.id;
    channel_.sendEvent(fields);
  }

  // Runs on the main loop for everything the thread handler left, so it may use the rooms without
  // a lock.
  void onEvent(const lk::FfiEvent& event) {
    switch (event.message_case()) {
      case lk::FfiEvent::kConnect: onConnect(event.connect()); break;
      case lk::FfiEvent::kDisconnect:
        for (auto& [id, room] : rooms_) {
          // A room with no disconnect under way holds 0 and can't match, because the plug-in's ids
          // start far above that.
          if (room->disconnectAsync == event.disconnect().async_id()) finishDisconnect(*room);
        }
        break;
      case lk::FfiEvent::kPublishTrack: onPublished(event.publish_track()); break;
      case lk::FfiEvent::kRoomEvent: onRoomEvent(event.room_event()); break;
      case lk::FfiEvent::kVideoStreamEvent:
      case lk::FfiEvent::kAudioStreamEvent: break;  // the end of a stream: its track goes with its events
      case lk::FfiEvent::kLogs: {
        Json records = Json::array();
        for (const auto& r : event.logs().records()) {
          static const char* levels[] = {"error", "warn", "info", "debug", "trace"};
          const int level = static_cast<int>(r.level());
          // A level outside the table is reported as "info" instead of reading past its end.
          records.push_back({{"level", level >= 0 && level < 5 ? levels[level] : "info"},
                             {"target", r.target()},
                             {"message", r.message()}});
        }
        channel_.sendEvent({{"event", "log"}, {"records", records}});
        break;
      }
      case lk::FfiEvent::kPanic: channel_.sendEvent({{"event", "panic"}, {"message", event.panic().message()}}); break;
      default: break;
    }
  }

  // Ends a join. On success it fills the room's state from the answer, allows the library to send
  // room events, and then answers the caller with the participants present at that moment.
  void onConnect(const lk::ConnectCallback& callback) {
    Room* room = nullptr;
    for (auto& [id, r] : rooms_) {
      // Both conditions are needed, as connectAsync keeps its old value after a join has been
      // answered.
      if (r->pendingConnect && r->connectAsync == callback.async_id()) room = r.get();
    }
    if (room == nullptr) {
      // Released while connecting: leave the room the library made.
      if (callback.has_result()) {
        library_->dropHandle(callback.result().local_participant().handle().id());
        library_->dropHandle(callback.result().room().handle().id());
      }
      return;
    }
    Reply reply = *room->pendingConnect;
    // Cleared before the outcome is known, so after a failure the room can be connected again.
    room->pendingConnect.reset();
    if (!callback.has_result()) {
      const std::string message = callback.error();
      reply.error(connectErrorKind(message), message);
      return;
    }
    const auto& result = callback.result();
    room->handle = result.room().handle().id();
    room->connected = true;
    room->local = participantFrom(result.local_participant());
    Json remotes = Json::array();
    for (const auto& entry : result.participants()) {
      Participant p = participantFrom(entry.participant());
      for (const auto& pub : entry.publications()) {
        Publication publication = publicationFrom(pub);
        p.publications[publication.sid] = publication;
      }
      room->remotes[p.identity] = std::move(p);
    }
    // Built from the stored participants, so the answer and a later "participants" call agree.
    for (const auto& [identity, p] : room->remotes) remotes.push_back(p.json());
    // The library holds the room's events back until it hears this.
    lk::FfiRequest ready;
    ready.mutable_ready_for_room_event()->set_room_handle(room->handle);
    try {
      library_->request(ready);
    } catch (const LibraryError&) {
    }
    // Events released by the request above are queued for this loop, so none of them reaches the
    // caller before this answer.
    reply.success({{"local", room->local.json()}, {"remotes", remotes}});
  }

  void onPublished(const lk::PublishTrackCallback& callback) {
    auto it = pendingPublishes_.find(callback.async_id());
    if (it == pendingPublishes_.end()) return;
    // Copies the three values out, since the entry is erased on the next line.
    auto [roomId, kind, reply] = it->second;
    pendingPublishes_.erase(it);
    Room* room = findRoom(roomId);
    // The room may have been left or released while the track was being published; its media is
    // already gone then.
    if (room == nullptr || !room->connected) {
      reply.error("no_room", "the room was left");
      return;
    }
    LocalMedia& media = mediaOf(*room, kind);
    if (!callback.has_publication()) {
      // Also stops the device, so a track that failed to publish leaves nothing capturing.
      unpublish(*room, media);
      reply.error("device", "the track could not be published: " + callback.error());
      return;
    }
    Publication p = publicationFrom(callback.publication());
    media.sid = p.sid;
    library_->dropHandle(p.handle);  // the publication is known by its sid from here on
    p.handle = 0;
    p.textureId = media.preview;
    // From here on "participants" lists the track, and mute changes and events find it by its sid.
    room->local.publications[p.sid] = p;
    reply.success();
  }

  // Searches the local participant and the remote ones. The pointer leads into the map and is
  // valid only until that publication or its participant is removed.
  Publication* findPublication(Room& room, const std::string& identity, const std::string& sid) {
    Participant* p = nullptr;
    if (identity == room.local.identity) p = &room.local;
    if (auto it = room.remotes.find(identity); it != room.remotes.end()) p = &it->second;
    if (p == nullptr) return nullptr;
    auto it = p->publications.find(sid);
    return it == p->publications.end() ? nullptr : &it->second;
  }

  // Takes over the track's handle and opens a stream on it, as a texture for video or a player for
  // audio. Whatever was left of an earlier subscription goes first, so its stream and texture are
  // not lost.
  void subscribe(Publication& p, const lk::OwnedTrack& track) {
    unsubscribe(p);
    p.trackHandle = track.handle().id();
    lk::FfiRequest request;
    if (p.video) {
      auto* stream = request.mutable_new_video_stream();
      stream->set_track_handle(p.trackHandle);
      stream->set_type(lk::VIDEO_STREAM_NATIVE);
      stream->set_format(lk::BGRA);  // cairo's own pixel order
      stream->set_normalize_stride(true);
    } else {
      auto* stream = request.mutable_new_audio_stream();
      stream->set_track_handle(p.trackHandle);
      stream->set_type(lk::AUDIO_STREAM_NATIVE);
      // Rate and channel count must equal those the player is made with below, since push passes
      // the samples on without converting them.
      stream->set_sample_rate(kMicrophoneRate);
      stream->set_num_channels(1);
    }
    try {
      const auto response = library_->request(request);
      if (p.video) {
        p.streamHandle = response.new_video_stream().stream().handle().id();
        p.textureId = qv_texture_registry_register();
        std::lock_guard lock(routes_->mutex);
        // Frames of this stream are shown only from this entry on; any that came earlier found no
        // texture and were dropped.
        routes_->videoStreams[p.streamHandle] = p.textureId;
      } else {
        p.streamHandle = response.new_audio_stream().stream().handle().id();
        std::shared_ptr<RemoteAudio> player;
        try {
          player = std::make_shared<RemoteAudio>(kMicrophoneRate, 1);
        } catch (const DeviceError& e) {
          // Without a player the track still counts as subscribed. Its frames are released
          // unheard, and the log event tells why.
          channel_.sendEvent({{"event", "log"},
                              {"records", {{{"level", "warn"}, {"target", "room_client"}, {"message", e.what()}}}}});
        }
        if (player) {
          std::lock_guard lock(routes_->mutex);
          routes_->audioStreams[p.streamHandle] = player;
        }
      }
    } catch (const LibraryError&) {
    }
  }

  // Changes the stored state first and sends the event afterwards, so a caller who asks for
  // "participants" on receiving it sees the new state. Events of a room already released find no
  // handle and are ignored.
  void onRoomEvent(const lk::RoomEvent& e) {
    Room* found = roomByHandle(e.room_handle());
    if (found == nullptr) return;
    Room& room = *found;
    using E = lk::RoomEvent;
    switch (e.message_case()) {
      case E::kParticipantConnected: {
        Participant p = participantFrom(e.participant_connected().info());
        const std::string identity = p.identity;
        room.remotes[identity] = std::move(p);
        send(room, "participantConnected", {{"participant", room.remotes[identity].json()}});
        break;
      }
      case E::kParticipantDisconnected: {
        const std::string identity = e.participant_disconnected().participant_identity();
        if (auto it = room.remotes.find(identity); it != room.remotes.end()) {
          // Streams, players and textures of all the participant's tracks end before the
          // participant is erased.
          for (auto& [sid, p] : it->second.publications) unsubscribe(p);
          library_->dropHandle(it->second.handle);
          room.remotes.erase(it);
        }
        send(room, "participantDisconnected", {{"identity", identity}});
        break;
      }
      case E::kTrackPublished: {
        const auto& m = e.track_published();
        auto it = room.remotes.find(m.participant_identity());
        // A track of someone who isn't in the list is not recorded, and no event goes out for it.
        if (it == room.remotes.end()) break;
        Publication p = publicationFrom(m.publication());
        it->second.publications[p.sid] = p;
        send(room, "trackPublished", {{"identity", m.participant_identity()}, {"publication", p.json()}});
        break;
      }
      case E::kTrackUnpublished: {
        const auto& m = e.track_unpublished();
        if (auto it = room.remotes.find(m.participant_identity()); it != room.remotes.end()) {
          if (auto pub = it->second.publications.find(m.publication_sid()); pub != it->second.publications.end()) {
            unsubscribe(pub->second);
            library_->dropHandle(pub->second.handle);
            it->second.publications.erase(pub);
          }
        }
        send(room, "trackUnpublished", {{"identity", m.participant_identity()}, {"sid", m.publication_sid()}});
        break;
      }
      case E::kTrackSubscribed: {
        const auto& m = e.track_subscribed();
        Publication* p = findPublication(room, m.participant_identity(), m.track().info().sid());
        if (p == nullptr) {
          // The event hands over the track's handle, so it has to be dropped even when there is no
          // publication to keep it.
          library_->dropHandle(m.track().handle().id());
          break;
        }
        subscribe(*p, m.track());
        // Sent after subscribe, so that the publication in it already carries its textureId.
        send(room, "trackSubscribed", {{"identity", m.participant_identity()}, {"publication", p->json()}});
        break;
      }
      case E::kTrackUnsubscribed: {
        const auto& m = e.track_unsubscribed();
        // Only the stream ends; the publication stays listed, now with "subscribed" false.
        if (Publication* p = findPublication(room, m.participant_identity(), m.track_sid())) unsubscribe(*p);
        send(room, "trackUnsubscribed", {{"identity", m.participant_identity()}, {"sid", m.track_sid()}});
        break;
      }
      case E::kTrackSubscriptionFailed: {
        const auto& m = e.track_subscription_failed();
        send(room, "trackSubscriptionFailed",
             {{"identity", m.participant_identity()}, {"sid", m.track_sid()}, {"error", m.error()}});
        break;
      }
      case E::kTrackMuted:
      case E::kTrackUnmuted: {
        // Both cases carry the same fields in different messages, so this picks the one to read
        // from.
        const bool muted = e.has_track_muted();
        const auto& identity = muted ? e.track_muted().participant_identity() : e.track_unmuted().participant_identity();
        const auto& sid = muted ? e.track_muted().track_sid() : e.track_unmuted().track_sid();
        if (Publication* p = findPublication(room, identity, sid)) p->muted = muted;
        send(room, muted ? "trackMuted" : "trackUnmuted", {{"identity", identity}, {"sid", sid}});
        break;
      }
      case E::kLocalTrackPublished: {
        const std::string sid = e.local_track_published().track_sid();
        auto it = room.local.publications.find(sid);
        // This event can come before onPublished has recorded the track. The publication then
        // consists of the sid alone.
        send(room, "localTrackPublished",
             {{"publication", it != room.local.publications.end() ? it->second.json() : Json{{"sid", sid}}}});
        break;
      }
      case E::kLocalTrackUnpublished:
        send(room, "localTrackUnpublished", {{"sid", e.local_track_unpublished().publication_sid()}});
        break;
      case E::kActiveSpeakersChanged: {
        // The set makes each lookup below simple and gives the identities to the caller sorted and
        // without repeats.
        std::set<std::string> speaking(e.active_speakers_changed().participant_identities().begin(),
                                       e.active_speakers_changed().participant_identities().end());
        room.local.speaking = speaking.count(room.local.identity) > 0;
        // The event names all who speak now, so everyone not named is set to silent.
        for (auto& [identity, p] : room.remotes) p.speaking = speaking.count(identity) > 0;
        send(room, "activeSpeakersChanged", {{"identities", Json(speaking)}});
        break;
      }
      case E::kParticipantNameChanged: {
        const auto& m = e.participant_name_changed();
        if (auto it = room.remotes.find(m.participant_identity()); it != room.remotes.end()) it->second.name = m.name();
        send(room, "participantNameChanged", {{"identity", m.participant_identity()}, {"name", m.name()}});
        break;
      }
      case E::kConnectionStateChanged: {
        const auto state = e.connection_state_changed().state();
        send(room, "connectionStateChanged",
             {{"state", state == lk::CONN_CONNECTED      ? "connected"
                        : state == lk::CONN_RECONNECTING ? "reconnecting"
                                                         : "disconnected"}});
        break;
      }
      case E::kReconnecting: send(room, "reconnecting"); break;
      case E::kReconnected: send(room, "reconnected"); break;
      // The connection ended without release being called. Devices and streams stop and the room
      // counts as not connected, but it stays known with its handle until release. Waiting
      // disconnect calls are answered by their own event.
      case E::kDisconnected: {
        const int reason = static_cast<int>(e.disconnected().reason());
        stopLocalMedia(room);
        dropRemoteMedia(room);
        room.connected = false;
        // A reason that the protocol definition in use doesn't name yields an empty string; its
        // number is sent as text in that case.
        send(room, "disconnected", {{"reason", lk::DisconnectReason_Name(e.disconnected().reason()).empty()
                                                   ? std::to_string(reason)
                                                   : lk::DisconnectReason_Name(e.disconnected().reason())}});
        break;
      }
      default: break;
    }
  }

  // What onPublished needs to finish a publication. The room is kept by id and not by pointer, as
  // it may be released before the answer comes.
  struct PendingPublish {
    int64_t room;
    MediaKind kind;
    Reply reply;
  };

  qv::plugins::PluginChannel channel_;
  // Null until the first createRoom. Not owned: RoomLibrary is one object for the whole process.
  RoomLibrary* library_ = nullptr;
  // Shared with the thread handler and the microphone's callback, so it exists for as long as
  // either of them can still use it.
  std::shared_ptr<MediaRoutes> routes_ = std::make_shared<MediaRoutes>();
  std::map<int64_t, std::unique_ptr<Room>> rooms_;
  // Keyed by the async id of the publish request.
  std::map<uint64_t, PendingPublish> pendingPublishes_;
  // Ids are never used again, so a worker that finishes late can't mistake a newer room for its
  // own.
  int64_t nextRoom_ = 1;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // what finishes on a worker asks it first
};

}  // namespace

void qv_room_client_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
