/*
 * Runs one audio room at a time through a chain of plug-in requests, createRoom, connect, then the
 * microphone, each sent from the answer to the one before. Every join makes its own shared flag,
 * and leave sets it to false, so a late answer can tell that its join is over. Room events come in
 * separately through onEvent, which updates the remote set before it tells the listener. join and
 * the destructor both go through leave, which returns the object to its empty state.
 */
#include "app/calls/center/calls_center_media.h"

#include <utility>

namespace qv::calls {
namespace {

std::string failureText(const ChannelResult& result) {
  return result.message.empty() ? result.describe() : result.message;
}

}  // namespace

CallMediaRoom::CallMediaRoom() = default;

CallMediaRoom::~CallMediaRoom() { leave(); }

void CallMediaRoom::join(const std::string& url, const std::string& token, MediaRoomListener listener,
                         std::function<void(std::optional<std::string>)> done) {
  leave();
  listener_ = std::move(listener);
  auto joining = std::make_shared<bool>(true);
  joining_ = joining;
  invokeMethod(kRoomClientChannel, "createRoom", Json::object(), [this, joining, url, token, done](const ChannelResult& created) {
    // The flag is tested before any member is touched: the destructor runs leave, so false can
    // also mean that this object is gone.
    if (!*joining) return;
    if (!created.ok() || !created.value.contains("room")) {
      done(failureText(created));
      return;
    }
    room_ = created.value["room"].get<std::int64_t>();
    // Subscribed once room_ is set, because onEvent drops events of other rooms, and before
    // connect, so that events sent while connecting are heard.
    events_ = std::make_unique<ChannelListener>(kRoomClientChannel, [this](const Json& event) { onEvent(event); });
    const Json args = {{"room", room_}, {"url", url}, {"token", token}, {"iceServers", nullptr}};
    invokeMethod(kRoomClientChannel, "connect", args, [this, joining, done](const ChannelResult& connected) {
      if (!*joining) return;
      if (!connected.ok()) {
        done(failureText(connected));
        return;
      }
      connected_ = true;
      // Participants already in the room are only added to the set. participantConnected is not
      // called for them, so hasRemoteParticipants is how to notice them once done has run.
      for (const Json& remote : connected.value.value("remotes", Json::array())) {
        if (remote.is_object()) remotes_.insert(remote.value("identity", std::string()));
      }
      invokeMethod(kRoomClientChannel, "setMicrophoneEnabled", {{"room", room_}, {"enabled", true}},
                   [joining, done](const ChannelResult&) {
                     // A microphone that cannot open leaves the call up: the agent still hears.
                     if (*joining) done(std::nullopt);
                   });
    });
  });
}

void CallMediaRoom::leave() {
  if (joining_) *joining_ = false;
  joining_.reset();
  events_.reset();
  listener_ = {};
  remotes_.clear();
  connected_ = false;
  if (room_ == 0) return;
  const Json room = {{"room", room_}};
  room_ = 0;
  // The release waits for the disconnect's answer, whatever it is. The callback holds a copy of
  // the room argument and not this, since leave may be running in the destructor.
  invokeMethod(kRoomClientChannel, "disconnect", room,
               [room](const ChannelResult&) { invokeMethod(kRoomClientChannel, "release", room, {}); });
}

void CallMediaRoom::setMicrophoneEnabled(bool enabled) {
  // room_ is set before the connection stands, so both are tested. A request made too early is
  // dropped, not kept for later.
  if (room_ == 0 || !connected_) return;
  invokeMethod(kRoomClientChannel, "setMicrophoneEnabled", {{"room", room_}, {"enabled", enabled}}, {});
}

void CallMediaRoom::onEvent(const Json& event) {
  // An event without a room number reads as 0, which would equal room_ while there is no room;
  // hence the last test.
  if (!event.is_object() || event.value("room", std::int64_t{0}) != room_ || room_ == 0) return;
  const std::string name = event.value("event", std::string());
  // Each handler may leave the room, which drops the listener: work on a copy.
  const MediaRoomListener listener = listener_;
  if (name == "participantConnected") {
    const Json participant = event.value("participant", Json::object());
    remotes_.insert(participant.is_object() ? participant.value("identity", std::string()) : std::string());
    if (listener.participantConnected) listener.participantConnected();
  } else if (name == "participantDisconnected") {
    remotes_.erase(event.value("identity", std::string()));
    if (listener.participantDisconnected) listener.participantDisconnected();
  } else if (name == "disconnected") {
    // room_ stays set, so a later leave still disconnects and releases the room.
    connected_ = false;
    if (listener.disconnected) listener.disconnected();
  }
}

}  // namespace qv::calls
