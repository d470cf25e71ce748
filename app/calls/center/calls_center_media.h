// The media room of one call-centre call over the room client plug-in ("quorvel/room_client"):
// joined with the microphone only. It keeps the remote participants it was told of and hands the
// three room events the controller acts on to its listener. Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/toolkit/toolkit_channel.h"

namespace qv::calls {

inline constexpr const char* kRoomClientChannel = "quorvel/room_client";

struct MediaRoomListener {
  std::function<void()> participantConnected;
  std::function<void()> participantDisconnected;
  std::function<void()> disconnected;
};

class CallMediaRoom {
 public:
  // A room is created and connected by join; until then (and after leave) it has none.
  CallMediaRoom();
  ~CallMediaRoom();
  CallMediaRoom(const CallMediaRoom&) = delete;
  CallMediaRoom& operator=(const CallMediaRoom&) = delete;

  // Creates the room, listens to it, connects with the address and token and turns the
  // microphone on; done gets none or the failure's text. A leave meanwhile ends it silently.
  void join(const std::string& url, const std::string& token, MediaRoomListener listener,
            std::function<void(std::optional<std::string> error)> done);
  // Drops the listener first, so leaving never comes back as a disconnect, then disconnects and
  // releases the room. Failures are ignored.
  void leave();
  void setMicrophoneEnabled(bool enabled);
  bool connected() const { return connected_; }
  bool hasRemoteParticipants() const { return !remotes_.empty(); }

 private:
  void onEvent(const Json& event);

  std::int64_t room_ = 0;
  bool connected_ = false;
  std::set<std::string> remotes_;
  MediaRoomListener listener_;
  std::unique_ptr<ChannelListener> events_;
  // Cleared by leave, so answers of a join in flight are dropped.
  std::shared_ptr<bool> joining_;
};

}  // namespace qv::calls
