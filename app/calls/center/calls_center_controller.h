// The call-centre client of one open account (`CallCenterController`): the bootstrap, the
// forwarded "cc:" socket events, the agent status and today's figures, placing calls through the
// trunk or the phone bridge, ringing, answering in the call's media room, hanging up and the
// wrap-up. Its state is `callCenterProvider` of the account scope, replaced whole on every change;
// operations a button starts answer with a display text on failure and none on success.
// Interface thread; every step after a wait checks that its call is still the current one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/calls/center/calls_center_state.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv {
class Scope;
}
namespace qv::server {
class ApiClient;
}
namespace qv::session {
class AccountSession;
}

namespace qv::calls {

class CallMediaRoom;
class RingPlayer;

// The module key of the kept bootstrap ("cache.access.callcenter").
inline constexpr const char* kCallCenterModuleKey = "callcenter";

// The state after a bootstrap answer: "enabled" of "config" (only true enables), "permissions"
// (a map), "agent_status" (its text form, "offline" when absent), "stats_today" (a map), the map
// entries of "dispositions" and of "android_devices" in "phone_bridge"; loaded set, error cleared.
CallCenterState stateWithBootstrap(const CallCenterState& state, const Json& answer);

// "callback_at" of a wrap-up: the moment as the server's wall-clock time (+07:00, the zone it
// reads times without one in), "YYYY-MM-DDTHH:MM:SS.mmm".
std::string serverLocalTimeText(std::int64_t epochMillis);

class CallCenterController : public std::enable_shared_from_this<CallCenterController> {
 public:
  using Result = std::function<void(std::optional<std::string> error)>;
  using AccessFetch = std::function<void(server::OutcomeCallback)>;
  // Runs the fetch through the kept module access: the answer map, or none for a denied module
  // (or the kept copy's none after another failure).
  using AccessLoad = std::function<void(AccessFetch fetch, std::function<void(std::optional<Json>)> done)>;

  // scope is the account scope that holds the state; it and the session outlive the controller.
  CallCenterController(Scope& scope, session::AccountSession* session, AccessLoad loadAccess);
  ~CallCenterController();
  CallCenterController(const CallCenterController&) = delete;
  CallCenterController& operator=(const CallCenterController&) = delete;

  // Subscribes to the worker's forwarded socket events and loads the bootstrap on a later turn.
  void start();
  // Cancels the subscription and the ring time-out, stops the ring and leaves the media room.
  void dispose();

  CallCenterState state() const;

  void loadBootstrap();
  void setAgentStatus(const std::string& status, Result done = {});
  void refreshStats();

  // A trunk call, or a phone-bridge one when the call mode says so. appointment: the list row
  // the call is placed from; its "history_id" and "customer_id" go with the wrap-up.
  void dial(const std::string& phone, std::optional<std::string> name, std::optional<std::string> customerId = {},
            std::optional<Json> appointment = {}, Result done = {});
  void phoneDial(const std::string& phone, std::optional<std::string> customerId, const std::string& mode,
                 std::optional<std::string> name, Result done = {});

  void onSocketEvent(const std::string& name, const Json& payload);
  void onIncoming(const Json& payload);
  void onPhoneUpdate(const Json& payload);

  void accept(Result done = {});
  void joinMedia(std::optional<std::string> url, std::optional<std::string> token, Result done);
  void markConnected();
  void leaveMedia();
  void toggleMute();
  void hangUp();
  void enterWrapUp();
  void saveWrapUp(std::optional<std::int64_t> callbackAt, const std::string& disposition, const std::string& notes,
                  Result done = {});
  void finishCall();
  void skipWrapUp();
  void finishPhoneCall();
  void dismissIncoming();
  void startRing();
  void stopRing();

  // The room events: a remote participant joined, left, or the room was lost.
  void onRemoteJoined();
  void onRemoteLeft();
  void onRoomDisconnected();

  bool ringing() const;
  bool hasMediaRoom() const;

 private:
  void setState(const CallCenterState::Changes& changes);
  // Starts a new current call; returns its serial, which later steps compare against.
  std::uint64_t beginCall(CallCenterCall call, std::optional<std::string> agentStatus = std::nullopt);
  bool isCurrent(std::uint64_t serial) const;
  void replaceCall(std::uint64_t serial, const CallCenterCall& call, std::optional<std::string> agentStatus = {});
  // A phone-bridge wrap-up that a new call replaces is ended on the server first.
  void endReplacedWrapUp();
  void request(const std::string& action, Json params, server::OutcomeCallback done);
  void failCall(std::uint64_t serial, const std::string& text, bool setError);
  // True when an answer of the call's request ends the operation: the call was replaced
  // (result none) or the request failed (the call goes, result its text).
  bool answerEnds(std::uint64_t serial, const server::Outcome& outcome, const Result& done, bool setError);
  // The result of joining the call's room: a failure drops the call with its text.
  Result joinResult(std::uint64_t serial, Result done);
  void notifyIncoming(const CallCenterCall& call);
  void cancelRingTimeout();

  Scope* scope_;
  session::AccountSession* session_;
  AccessLoad loadAccess_;
  int eventListener_ = -1;
  bool disposed_ = false;
  bool startLoadPending_ = false;
  std::uint64_t callSerial_ = 0;
  std::optional<Json> appointment_;
  std::unique_ptr<CallMediaRoom> media_;
  std::unique_ptr<RingPlayer> ring_;
  std::uint64_t ringTimeout_ = 0;  // a timer of qv::clock(), 0 when none
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The controller of the open account: made on first use, disposed with the account scope. The
// shell supplies it (its access load keeps the bootstrap); read it from the account scope.
extern const Holder<std::shared_ptr<CallCenterController>> callCenterControllerProvider;

// The factory the shell overrides callCenterControllerProvider with.
std::shared_ptr<CallCenterController> makeCallCenterController(Ref& ref, CallCenterController::AccessLoad loadAccess);

}  // namespace qv::calls
