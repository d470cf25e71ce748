// The holder of the current in-app call (`CallRoomController`): its requests to
// the server's call API, the publication of its state, the socket's call
// events, the ring, the timers and the media room. Everything runs on the
// interface thread; after every answer a step goes on only while the call it
// worked on is still the current one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calls/room/calls_room_call.h"
#include "app/calls/room/calls_room_errors.h"
#include "app/calls/room/calls_room_media_room.h"
#include "app/calls/room/calls_room_ring.h"
#include "app/calls/room/calls_room_timer.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
class WorkerHandle;
struct WorkerEvent;
}  // namespace qv::server

namespace qv::calls {

inline constexpr const char* kCallModulePath = "api/v1/call/";
inline constexpr const char* kCallEndedReason = "Cuộc gọi đã kết thúc";
inline constexpr std::int64_t kRefreshDelayMs = 250;
inline constexpr std::int64_t kClearEndedMs = 2200;
inline constexpr std::int64_t kFirstPollMs = 2000;
inline constexpr int kDefaultRingTimeoutSeconds = 40;

// Where a call request goes: the module path "api/v1/call/" + path and, as its
// action, the path's last "/"-separated segment ("calls/42/recording/start"
// gives "start").
struct CallRoute {
  std::string modulePath;
  std::string action;
};
CallRoute callRoute(const std::string& path);
// The path of a call's own request: its id as one percent-encoded segment, then the rest
// ("/end"), so an id from a payload never names another route.
std::string callPath(const std::string& callId, const std::string& rest);
// Whether a segment of path is "." or "..": the address would resolve it away (also when its
// dots are percent-encoded), so such a request is refused, never sent.
bool hasDotSegment(const std::string& path);

// The "device_id" of this user's desktop: "desktop_" + the 32-bit FNV-1a of the
// user id, in decimal.
std::string callDeviceId(const std::string& userId);
// How long an incoming call rings: "expires_in" when a number, else the ring
// time-out + 5 s, within 3 ... 120 s.
int incomingRingSeconds(const Json& payload, int ringTimeoutSeconds);
// An id or a name of a payload as text: a text, or a number's digits; "" for anything else.
std::string callText(const Json& value);
// An event's call id: "call_id", else "call"."call_id", as text ("" when
// absent).
std::string eventCallId(const Json& payload);

// What the controller reaches beyond its server; left empty, each does nothing.
struct CallRoomServices {
  server::WorkerHandle* worker = nullptr;  // the socket's events
  std::string currentUserId;
  std::function<bool()> callsMayRing;  // the notification preferences' call switch
  std::function<void(const std::string& title, const std::string& body, const Json& payload)> notify;
  std::function<void()> bringForward;  // the main window: restore, show, focus
};

class CallRoomController : public std::enable_shared_from_this<CallRoomController> {
 public:
  using TextDone = std::function<void(std::optional<std::string>)>;

  explicit CallRoomController(std::shared_ptr<const server::ApiClient> client, CallRoomServices services = {});
  ~CallRoomController();
  CallRoomController(const CallRoomController&) = delete;
  CallRoomController& operator=(const CallRoomController&) = delete;

  // Listens to the worker's events and arms the first pending poll (2 s).
  void start();
  void dispose();

  // Sends a call request (params an object; anything else goes as {}); done
  // gets the server's answer map, or the failure as it came.
  void request(const std::string& path, Json params, server::OutcomeCallback done) const;

  const CallRoomState& state() const { return state_.value(); }
  ValueNotifier<CallRoomState>& notifier() { return state_; }
  const std::optional<AppCall>& call() const { return state_.value().call; }
  // Publishes the call (none clears it) with the revision raised by one.
  void setCall(std::optional<AppCall> call);
  // Publishes the same call again with the revision raised by one.
  void refresh();
  // One refresh 250 ms after the first of a burst of room events.
  void scheduleRefresh();
  // Ends the call here without telling the server: the reason shows for 2.2 s
  // (silent: gone at once).
  void endLocally(const std::string& reason, bool silent = false);
  void dismissEnded();
  void markActive();
  void startGroupRingWatch(const std::string& callId);

  // Screens' operations: done gets the text to show, or none.
  void startAppCall(const std::string& conversationId, bool group, const std::string& title, bool video,
                    TextDone done = {});
  void accept(std::optional<bool> withVideo = std::nullopt, TextDone done = {});
  void reject();
  void endCall(const std::string& reason = kCallEndedReason);
  void pollPendingCalls(std::function<void()> done = {});
  void onIncomingCall(const Json& payload, const std::string& callId);
  void onSocketEvent(const std::string& name, const Json& payload);
  void onWorkerEvent(const server::WorkerEvent& event);

  // The media room.
  using ErrorDone = std::function<void(std::optional<CallError>)>;
  void joinRoom(const std::string& url, const std::string& token, bool camera, ErrorDone done);
  void connectRoom(const std::string& url, const std::string& token, std::optional<std::vector<IceServer>> iceServers,
                   ErrorDone done);
  void fetchIceServers(std::function<void(std::optional<std::vector<IceServer>>)> done);
  void leaveRoom();
  void toggleMute();
  void toggleCamera(TextDone done = {});
  // Shares a desktop source in place of any earlier share; done gets none or the text to show.
  void startScreenShare(const std::string& sourceId, TextDone done = {});
  void stopScreenShare();
  // Whether the room's local participant publishes an unmuted screen share.
  bool isPresenting() const;
  // The platform refused the capture at the last start (the shared picture stays black).
  bool screenCaptureDenied() const { return captureNotPermitted_; }
  const MediaRoom* room() const { return room_.get(); }

  // Recording.
  void checkActiveRecording();
  void toggleRecording(TextDone done = {});

  int ringTimeoutSeconds() const { return ringTimeoutSeconds_; }

 private:
  // The number of the current call: a new call (or none) takes a new number, so
  // an answer for a call that has gone, or for the call before a newer one, is
  // told from one for the current call.
  std::uint64_t publishNewCall(std::optional<AppCall> call);
  bool isCurrent(std::uint64_t serial) const { return serial == serial_ && call().has_value(); }
  void publishChanges(const AppCall::Changes& changes);
  void startRing(bool caller);
  void stopRing();
  void takeRingTimeout(const Json& answer);
  void onUnanswered(const std::string& callId);
  void onParticipantLeft();
  void onRoomDisconnected();
  void afterJoin(bool camera, ErrorDone done);
  void finishStart(std::uint64_t serial, const Json& answer, TextDone done);
  void failStart(std::uint64_t serial, const CallError& error, TextDone done);
  void joinAccepted(std::uint64_t serial, const Json& answer, bool camera, TextDone done);

  std::shared_ptr<const server::ApiClient> client_;
  CallRoomServices services_;
  ValueNotifier<CallRoomState> state_{CallRoomState{}};
  std::uint64_t serial_ = 0;
  int eventListener_ = -1;
  std::shared_ptr<MediaRoom> room_;
  std::unique_ptr<RingPlayer> ringPlayer_;
  std::unique_ptr<ChannelListener> roomLog_;
  CallTimer unansweredTimer_;
  CallTimer clearTimer_;
  CallTimer groupRingTimer_;
  CallTimer refreshTimer_;
  CallTimer firstPollTimer_;
  bool pollInFlight_ = false;
  int ringTimeoutSeconds_ = kDefaultRingTimeoutSeconds;
  bool recordingToggleInFlight_ = false;
  bool captureNotPermitted_ = false;
  bool roomConnecting_ = false;
  bool disposed_ = false;
};

}  // namespace qv::calls
