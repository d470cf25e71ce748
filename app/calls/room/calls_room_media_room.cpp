#include "app/calls/room/calls_room_media_room.h"

#include <map>

namespace qv::calls {
namespace {

// Which handler an event of the room client runs.
const std::map<std::string, MediaRoom::Handler>& handlerOfEvent() {
  static const std::map<std::string, MediaRoom::Handler> handlers = {
      {"participantConnected", &MediaRoomHandlers::participantConnected},
      {"participantDisconnected", &MediaRoomHandlers::participantLeft},
      {"disconnected", &MediaRoomHandlers::disconnected},
      {"activeSpeakersChanged", &MediaRoomHandlers::speakersChanged},
      {"trackPublished", &MediaRoomHandlers::tracksChanged},
      {"trackUnpublished", &MediaRoomHandlers::tracksChanged},
      {"trackSubscribed", &MediaRoomHandlers::tracksChanged},
      {"trackUnsubscribed", &MediaRoomHandlers::tracksChanged},
      {"trackMuted", &MediaRoomHandlers::speakersChanged},
      {"trackUnmuted", &MediaRoomHandlers::speakersChanged},
      {"localTrackPublished", &MediaRoomHandlers::tracksChanged},
      {"localTrackUnpublished", &MediaRoomHandlers::tracksChanged},
  };
  return handlers;
}

}  // namespace

CallError roomClientError(const ChannelResult& result) {
  if (result.kind == ChannelResult::Kind::notImplemented) return RoomClientError{"library", "no room client"};
  return RoomClientError{result.code, result.message};
}

MediaRoom::~MediaRoom() { leave(); }

void MediaRoom::connect(const std::string& url, const std::string& token,
                        std::optional<std::vector<IceServer>> iceServers, Done done) {
  iceServers_ = std::move(iceServers);
  std::weak_ptr<MediaRoom> weak = weak_from_this();
  listener_ = std::make_unique<ChannelListener>(kRoomClientChannel, [weak](const Json& event) {
    if (auto self = weak.lock()) self->onEvent(event);
  });
  const Json ice = iceServers_ ? iceServersJson(*iceServers_) : Json(nullptr);
  invokeMethod(kRoomClientChannel, "createRoom", Json::object(),
               [weak, url, token, ice, done](const ChannelResult& created) {
                 auto self = weak.lock();
                 if (!self || self->left_) return done(std::string("Cuộc gọi đã kết thúc"));
                 if (!created.ok()) return done(roomClientError(created));
                 self->room_ = created.value.value("room", int64_t{0});
                 invokeMethod(kRoomClientChannel, "connect",
                              {{"room", self->room_}, {"url", url}, {"token", token}, {"iceServers", ice}},
                              [weak, done](const ChannelResult& connected) {
                                auto self = weak.lock();
                                if (!self || self->left_) return done(std::string("Cuộc gọi đã kết thúc"));
                                if (!connected.ok()) return done(roomClientError(connected));
                                self->takeParticipants(connected.value);
                                done(std::nullopt);
                                // Events that came before this answer may have read newer participants.
                                if (auto again = weak.lock()) again->readAgain(&MediaRoomHandlers::tracksChanged);
                              });
               });
}

void MediaRoom::setMicrophoneEnabled(bool enabled, Done done) {
  switchDevice("setMicrophoneEnabled", enabled, std::move(done));
}

void MediaRoom::setCameraEnabled(bool enabled, Done done) {
  switchDevice("setCameraEnabled", enabled, std::move(done));
}

void MediaRoom::setScreenShareEnabled(bool enabled, const std::string& sourceId, Done done) {
  switchDevice("setScreenShareEnabled", enabled, std::move(done), sourceId);
}

void MediaRoom::switchDevice(const char* method, bool enabled, Done done, const std::string& sourceId) {
  if (room_ == 0 || left_) return done(RoomClientError{"no_room", "the room is not connected"});
  std::weak_ptr<MediaRoom> weak = weak_from_this();
  Json args = {{"room", room_}, {"enabled", enabled}};
  if (!sourceId.empty()) args["source"] = sourceId;
  invokeMethod(
      kRoomClientChannel, method, args, [weak, done](const ChannelResult& result) {
        if (!result.ok()) return done(roomClientError(result));
        if (auto self = weak.lock(); self && !self->left_) {
          invokeMethod(kRoomClientChannel, "participants", {{"room", self->room_}}, [weak](const ChannelResult& read) {
            if (auto self = weak.lock(); self && read.ok()) self->takeParticipants(read.value);
          });
        }
        done(std::nullopt);
      });
}

void MediaRoom::leave() {
  if (left_) return;
  left_ = true;
  listener_.reset();
  local_ = nullptr;
  remotes_.clear();
  if (room_ == 0) return;
  const int64_t room = room_;
  invokeMethod(kRoomClientChannel, "disconnect", {{"room", room}}, [room](const ChannelResult&) {
    invokeMethod(kRoomClientChannel, "release", {{"room", room}}, {});
  });
}

int64_t MediaRoom::remoteCameraTexture() const {
  for (const Json& participant : remotes_) {
    for (const Json& publication : participant.value("publications", Json::array())) {
      if (publication.value("source", "") != "camera" || publication.value("muted", false)) continue;
      const Json texture = publication.value("textureId", Json());
      if (texture.is_number_integer() && texture.get<int64_t>() != 0) return texture.get<int64_t>();
    }
  }
  return 0;
}

void MediaRoom::takeParticipants(const Json& answer) {
  if (!answer.is_object()) return;
  local_ = answer.value("local", Json());
  remotes_.clear();
  for (const Json& remote : answer.value("remotes", Json::array())) {
    if (remote.is_object()) remotes_.push_back(remote);
  }
}

void MediaRoom::onEvent(const Json& event) {
  if (left_ || !event.is_object() || event.value("room", int64_t{0}) != room_ || room_ == 0) return;
  const auto found = handlerOfEvent().find(event.value("event", ""));
  if (found == handlerOfEvent().end()) return;
  readAgain(found->second);
}

void MediaRoom::readAgain(Handler handler) {
  if (left_ || room_ == 0) return;
  std::weak_ptr<MediaRoom> weak = weak_from_this();
  invokeMethod(kRoomClientChannel, "participants", {{"room", room_}}, [weak, handler](const ChannelResult& read) {
    auto self = weak.lock();
    if (!self || self->left_) return;
    if (read.ok()) self->takeParticipants(read.value);
    if (const auto& run = self->handlers_.*handler) run();
  });
}

}  // namespace qv::calls
