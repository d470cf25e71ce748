// An in-app call this user places: "create", the ring-back, the media room and
// the no-answer timer.
#include "app/calls/room/calls_room_controller.h"
#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

}  // namespace

// Publishes the outgoing call before asking the server, so it shows at once. A call that has ended
// but is still held does not block a new one.
void CallRoomController::startAppCall(const std::string& conversationId, bool group, const std::string& title,
                                      bool video, TextDone done) {
  if (!done) done = [](std::optional<std::string>) {};
  if (call() && call()->phase != ICallPhase::ended) return done(core::translateText("Đang có cuộc gọi khác"));
  // A timer left from the ended call would otherwise fire during the new one.
  clearTimer_.cancel();
  AppCall outgoing;
  outgoing.conversationId = conversationId;
  outgoing.video = video;
  outgoing.group = group;
  outgoing.phase = ICallPhase::outgoing;
  outgoing.peerName = title;
  outgoing.cameraOn = video;
  const std::uint64_t serial = publishNewCall(outgoing);
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  request("create",
          {{"conversation_id", conversationId},
           {"call_type", video ? "video" : "audio"},
           {"call_mode", group ? "group" : "1-1"}},
          [weak, serial, done](server::Outcome outcome) {
            auto self = weak.lock();
            if (!self) return done(std::nullopt);
            // Handed on even when the call is outdated: the server now has a call, and finishStart
            // must end it there.
            if (outcome.ok()) return self->finishStart(serial, outcome.value, done);
            // The server made no call, and the current state is no longer this attempt's, so there
            // is nothing to undo.
            if (!self->isCurrent(serial) || self->call()->phase != ICallPhase::outgoing) return done(std::nullopt);
            self->failStart(serial, CallError(*outcome.failure), done);
          });
}

void CallRoomController::finishStart(std::uint64_t serial, const Json& answer, TextDone done) {
  const Json callMap = answer.is_object() ? answer.value("call", Json()) : Json();
  const std::string callId = callMap.is_object() ? callText(callMap.value("call_id", Json())) : "";
  // The user hung up meanwhile, or a newer call took the place of this one.
  if (!isCurrent(serial) || call()->phase != ICallPhase::outgoing) {
    // Without this the server would keep ringing the others for a call its caller has left. The
    // answer is ignored, as no state here depends on it.
    if (!callId.empty()) request(callPath(callId, "/end"), Json::object(), [](server::Outcome) {});
    return done(std::nullopt);
  }
  takeRingTimeout(answer);
  AppCall::Changes changes = changesOf([&](AppCall::Changes& c) { c.callId = callId; });
  // Only an array sets the ids. Left unset, they mean "unknown" to the status line, which differs
  // from an empty set.
  if (const Json ringing = answer.value("ringing_user_ids", Json()); ringing.is_array()) {
    std::set<std::string> ids;
    for (const Json& id : ringing) ids.insert(callText(id));
    changes.ringingUserIds = ids;
  }
  const Json offline = answer.value("offline_user_ids", Json());
  changes.unreachedCount = offline.is_array() ? static_cast<int>(offline.size()) : 0;
  publishChanges(changes);
  if (call()->group) startGroupRingWatch(callId);
  startRing(true);

  std::weak_ptr<CallRoomController> weak = weak_from_this();
  const bool camera = call()->video;
  // The ring-back already plays while the room is being joined, so a failure there has to go
  // through failStart, which stops it.
  joinRoom(callText(answer.value("livekit_url", Json())), callText(answer.value("livekit_token", Json())), camera,
           [weak, serial, callId, done](std::optional<CallError> error) {
             auto self = weak.lock();
             if (!self) return done(std::nullopt);
             // The serial alone is not enough: a call hung up while joining can still be the
             // current one, in phase ended.
             if (!self->isCurrent(serial) || self->call()->phase == ICallPhase::ended) return done(std::nullopt);
             if (error) return self->failStart(serial, *error, done);
             self->checkActiveRecording();
             // Counted from the moment the room is joined, with 5 s added to the ring timeout: 30
             // s gives 35000 ms. The callback passes the call id, so onUnanswered can tell which
             // call the timer was for.
             self->unansweredTimer_.start(std::int64_t{self->ringTimeoutSeconds_ + 5} * 1000, [weak, callId] {
               if (auto self = weak.lock()) self->onUnanswered(callId);
             });
             done(std::nullopt);
           });
}

// Takes an attempt back completely. The call is removed rather than set to ended, so the error
// reaches the user only through done.
void CallRoomController::failStart(std::uint64_t serial, const CallError& error, TextDone done) {
  stopRing();
  leaveRoom();
  // Both callers have checked the serial; it is checked again after the ring and the room are
  // closed, so that a newer call and its timers are left alone.
  if (isCurrent(serial)) {
    unansweredTimer_.cancel();
    groupRingTimer_.cancel();
    setCall(std::nullopt);
  }
  done(callRoomErrorText(error));
}

}  // namespace qv::calls
