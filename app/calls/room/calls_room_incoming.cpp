// Calls that ring here: the socket's and the pending poll's, answered, declined
// or hung up.
#include "app/calls/room/calls_room_controller.h"
#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// The caller: "from_user", else "initiator".
Json callerOf(const Json& payload) {
  Json caller = payload.value("from_user", Json());
  if (!caller.is_object()) caller = payload.value("initiator", Json());
  return caller.is_object() ? caller : Json::object();
}

AppCall incomingCall(const Json& payload, const std::string& callId) {
  const Json caller = callerOf(payload);
  AppCall call;
  call.callId = callId;
  call.conversationId = callText(payload.value("conversation_id", Json()));
  const Json type = payload.value("call_type", Json());
  call.video = !type.is_string() || type.get<std::string>() == "video";
  call.group = payload.value("call_mode", Json()) == "group";
  call.phase = ICallPhase::incoming;
  const std::string name = callText(caller.value("name", Json()));
  call.peerName = name.empty() ? core::translateText("Đồng nghiệp") : name;
  const std::string avatar = callText(caller.value("avatar", Json()));
  if (avatar.rfind("http", 0) == 0) call.peerAvatarUrl = avatar;
  return call;
}

}  // namespace

void CallRoomController::onIncomingCall(const Json& payload, const std::string& callId) {
  if (disposed_ || callId.empty() || !payload.is_object()) return;
  if (call() && call()->callId == callId) return;
  const std::string callerId = callText(callerOf(payload).value("id", Json()));
  if (!callerId.empty() && callerId == services_.currentUserId) return;
  if (call() && call()->phase != ICallPhase::ended) return;  // busy: dropped without telling the server

  clearTimer_.cancel();
  const AppCall incoming = incomingCall(payload, callId);
  publishNewCall(incoming);
  if (incoming.group) request(callPath(callId, "/ringing"), Json::object(), [](server::Outcome) {});
  if (!services_.callsMayRing || services_.callsMayRing()) startRing(false);
  if (services_.notify) {
    const std::string title = core::translateText(incoming.video ? "Cuộc gọi video đến" : "Cuộc gọi thoại đến");
    const std::string body = core::translateText("{name} đang gọi cho bạn", {{"name", incoming.peerName}});
    services_.notify(title, body, Json{{"kind", "chat"}, {"id", incoming.conversationId}});
  }
  if (services_.bringForward) services_.bringForward();

  std::weak_ptr<CallRoomController> weak = weak_from_this();
  unansweredTimer_.start(std::int64_t{incomingRingSeconds(payload, ringTimeoutSeconds_)} * 1000, [weak, callId] {
    auto self = weak.lock();
    if (!self || !self->call() || self->call()->callId != callId || self->call()->phase != ICallPhase::incoming) {
      return;
    }
    self->stopRing();
    self->endLocally("Cuộc gọi nhỡ");
  });
}

void CallRoomController::pollPendingCalls(std::function<void()> done) {
  if (!done) done = [] {};
  if (disposed_ || pollInFlight_ || (call() && call()->phase != ICallPhase::ended)) return done();
  pollInFlight_ = true;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  request("pending", Json::object(), [weak, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self) return done();
    self->pollInFlight_ = false;
    if (self->disposed_ || !outcome.ok() || !outcome.value.is_object()) return done();
    self->takeRingTimeout(outcome.value);
    const Json items = outcome.value.value("items", Json::array());
    if (items.is_array()) {
      for (const Json& item : items) {
        if (!item.is_object()) continue;
        self->onIncomingCall(item, callText(item.value("call_id", Json())));
        if (self->call() && self->call()->phase == ICallPhase::incoming) break;
      }
    }
    done();
  });
}

void CallRoomController::accept(std::optional<bool> withVideo, TextDone done) {
  if (!done) done = [](std::optional<std::string>) {};
  if (!call() || call()->phase != ICallPhase::incoming) return done(std::nullopt);
  stopRing();
  unansweredTimer_.cancel();
  const bool camera = withVideo.value_or(call()->video);
  publishChanges(changesOf([&](AppCall::Changes& c) {
    c.phase = ICallPhase::connecting;
    c.cameraOn = camera;
  }));
  const std::uint64_t serial = serial_;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  request(callPath(call()->callId, "/accept"), {{"device_id", callDeviceId(services_.currentUserId)}},
          [weak, serial, camera, done](server::Outcome outcome) {
            auto self = weak.lock();
            if (!self || !self->isCurrent(serial)) return done(std::nullopt);
            if (!outcome.ok()) {
              const std::string text = callRoomErrorText(CallError(*outcome.failure));
              self->leaveRoom();
              self->endLocally(text);
              return done(text);
            }
            self->joinAccepted(serial, outcome.value, camera, done);
          });
}

void CallRoomController::joinAccepted(std::uint64_t serial, const Json& answer, bool camera, TextDone done) {
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  const Json url = answer.is_object() ? answer.value("livekit_url", Json()) : Json();
  const Json token = answer.is_object() ? answer.value("livekit_token", Json()) : Json();
  joinRoom(callText(url), callText(token), camera, [weak, serial, done](std::optional<CallError> error) {
    auto self = weak.lock();
    // A call that ended meanwhile (the caller hung up) keeps its own reason.
    if (!self || !self->isCurrent(serial) || self->call()->phase == ICallPhase::ended) return done(std::nullopt);
    if (error) {
      const std::string text = callRoomErrorText(*error);
      self->leaveRoom();
      self->endLocally(text);
      return done(text);
    }
    if (self->call()->phase == ICallPhase::connecting) {
      self->publishChanges(changesOf([&](AppCall::Changes& c) {
        c.phase = ICallPhase::active;
        c.connectedAt = nowMillis();
      }));
    }
    if (self->call()->group)
      self->publishChanges(changesOf([&](AppCall::Changes& c) { c.ringingUserIds = std::set<std::string>{}; }));
    self->checkActiveRecording();
    done(std::nullopt);
  });
}

void CallRoomController::reject() {
  if (!call()) return;
  stopRing();
  const std::string callId = call()->callId;
  unansweredTimer_.cancel();
  setCall(std::nullopt);
  if (!callId.empty()) request(callPath(callId, "/reject"), Json::object(), [](server::Outcome) {});
}

void CallRoomController::endCall(const std::string& reason) {
  if (!call() || call()->phase == ICallPhase::ended) return;
  stopRing();
  const std::string callId = call()->callId;
  endLocally(reason);
  if (!callId.empty()) request(callPath(callId, "/end"), Json::object(), [](server::Outcome) {});
}

}  // namespace qv::calls
