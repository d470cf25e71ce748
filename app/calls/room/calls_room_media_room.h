// One media room of the room client ("quorvel/room_client") as the call room
// uses it: made, connected, switched and let go through the channel, its
// participants kept as the client last reported them, and its events handed to
// the owner's handlers once those are up to date.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calls/room/calls_room_errors.h"
#include "engine/toolkit/toolkit_channel.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

inline constexpr const char* kRoomClientChannel = "quorvel/room_client";

// What a room's events mean to its owner; each runs after the participants were
// read again.
struct MediaRoomHandlers {
  std::function<void()> participantConnected;
  std::function<void()> participantLeft;
  std::function<void()> disconnected;
  std::function<void()> speakersChanged;
  std::function<void()> tracksChanged;
};

class MediaRoom : public std::enable_shared_from_this<MediaRoom> {
 public:
  using Done = std::function<void(std::optional<CallError>)>;
  using Handler = std::function<void()> MediaRoomHandlers::*;

  explicit MediaRoom(MediaRoomHandlers handlers) : handlers_(std::move(handlers)) {}
  ~MediaRoom();
  MediaRoom(const MediaRoom&) = delete;
  MediaRoom& operator=(const MediaRoom&) = delete;

  // Makes the client's room, then connects it (ICE servers none: the client's
  // default).
  void connect(const std::string& url, const std::string& token, std::optional<std::vector<IceServer>> iceServers,
               Done done);
  void setMicrophoneEnabled(bool enabled, Done done);
  void setCameraEnabled(bool enabled, Done done);
  // Publishes the desktop source (the media engine's "screen:<n>" or "window:<xid>") as a screen
  // share, or unpublishes it.
  void setScreenShareEnabled(bool enabled, const std::string& sourceId, Done done);
  // Disconnects and releases the client's room; nothing is reported.
  void leave();

  bool hasLocalParticipant() const { return local_.is_object(); }
  // {"identity", "name", "speaking", "publications": [...]} as the room client
  // gives them.
  const Json& local() const { return local_; }
  const std::vector<Json>& remotes() const { return remotes_; }
  // The ICE servers of the last connect (none: the client's default).
  const std::optional<std::vector<IceServer>>& iceServers() const { return iceServers_; }
  // The texture of the first remote camera that is subscribed and not muted, 0
  // when none.
  int64_t remoteCameraTexture() const;

 private:
  void onEvent(const Json& event);
  // Reads the participants again, then runs the handler.
  void readAgain(Handler handler);
  void takeParticipants(const Json& answer);
  void switchDevice(const char* method, bool enabled, Done done, const std::string& sourceId = {});

  MediaRoomHandlers handlers_;
  int64_t room_ = 0;
  bool left_ = false;
  Json local_;
  std::vector<Json> remotes_;
  std::optional<std::vector<IceServer>> iceServers_;
  std::unique_ptr<ChannelListener> listener_;
};

// A channel failure as a call error of the room client.
CallError roomClientError(const ChannelResult& result);

}  // namespace qv::calls
