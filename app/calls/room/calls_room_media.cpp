// The media room of the current call: the join with its one retry through the
// server's relays, the microphone and the camera, the room's events, and
// leaving.
#include "app/calls/room/calls_room_controller.h"
#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

bool callGoesOn(const std::optional<AppCall>& call) { return call && call->phase != ICallPhase::ended; }

}  // namespace

void CallRoomController::joinRoom(const std::string& url, const std::string& token, bool camera, ErrorDone done) {
  if (url.empty() || token.empty()) return done(core::translateText("Máy chủ chưa cấu hình LiveKit"));
  roomConnecting_ = true;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  connectRoom(url, token, std::nullopt, [weak, url, token, camera, done](std::optional<CallError> error) {
    auto self = weak.lock();
    if (!self) return done(std::string(kCallEndedReason));
    if (!error) return self->afterJoin(camera, done);
    if (!isMediaConnectError(*error) || !callGoesOn(self->call())) {
      self->roomConnecting_ = false;
      return done(error);
    }
    self->fetchIceServers([weak, url, token, camera, done](std::optional<std::vector<IceServer>> servers) {
      auto self = weak.lock();
      if (!self) return done(std::string(kCallEndedReason));
      self->connectRoom(url, token, std::move(servers), [weak, camera, done](std::optional<CallError> error) {
        auto self = weak.lock();
        if (!self) return done(std::string(kCallEndedReason));
        if (error) {
          self->roomConnecting_ = false;
          return done(error);
        }
        self->afterJoin(camera, done);
      });
    });
  });
}

void CallRoomController::afterJoin(bool camera, ErrorDone done) {
  roomConnecting_ = false;
  if (!room_ || !callGoesOn(call())) return done(std::nullopt);
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  auto room = room_;
  // The camera waits for the microphone: each device's failure leaves its own
  // notice.
  auto withCamera = [weak, room, camera, done] {
    auto self = weak.lock();
    if (!self || self->room_ != room || !callGoesOn(self->call())) return done(std::nullopt);
    auto finish = [weak, room, done] {
      auto self = weak.lock();
      if (self && self->room_ == room && callGoesOn(self->call()) && !room->remotes().empty()) self->markActive();
      done(std::nullopt);
    };
    if (!camera) return finish();
    room->setCameraEnabled(true, [weak, finish](std::optional<CallError> error) {
      auto self = weak.lock();
      if (self && error && self->call()) {
        self->publishChanges(changesOf([&](AppCall::Changes& c) {
          c.cameraOn = false;
          c.mediaNotice = core::translateText(isMediaPermissionError(*error) ? "Chưa có quyền camera — đang gọi thoại"
                                                                             : "Không mở được camera — đang gọi thoại");
        }));
      }
      finish();
    });
  };
  if (call()->muted) return withCamera();
  room->setMicrophoneEnabled(true, [weak, withCamera](std::optional<CallError> error) {
    auto self = weak.lock();
    if (self && error && self->call()) {
      self->publishChanges(changesOf([&](AppCall::Changes& c) {
        c.muted = true;
        c.mediaNotice =
            core::translateText(isMediaPermissionError(*error) ? "Chưa có quyền micro — bên kia không nghe được bạn"
                                                               : "Không mở được micro");
      }));
    }
    withCamera();
  });
}

void CallRoomController::connectRoom(const std::string& url, const std::string& token,
                                     std::optional<std::vector<IceServer>> iceServers, ErrorDone done) {
  leaveRoom();
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  auto onRoom = [weak](void (CallRoomController::*handler)()) {
    return [weak, handler] {
      if (auto self = weak.lock()) (self.get()->*handler)();
    };
  };
  room_ = std::make_shared<MediaRoom>(MediaRoomHandlers{
      .participantConnected = onRoom(&CallRoomController::markActive),
      .participantLeft = onRoom(&CallRoomController::onParticipantLeft),
      .disconnected = onRoom(&CallRoomController::onRoomDisconnected),
      .speakersChanged = onRoom(&CallRoomController::scheduleRefresh),
      .tracksChanged = onRoom(&CallRoomController::refresh),
  });
  room_->connect(url, token, std::move(iceServers), std::move(done));
}

void CallRoomController::fetchIceServers(std::function<void(std::optional<std::vector<IceServer>>)> done) {
  request("config", Json::object(), [done](server::Outcome outcome) {
    if (!outcome.ok() || !outcome.value.is_object()) return done(std::nullopt);
    std::vector<IceServer> servers = parseIceServers(outcome.value.value("ice_servers", Json()));
    if (!hasTurnServer(servers)) return done(std::nullopt);
    done(std::move(servers));
  });
}

void CallRoomController::leaveRoom() {
  auto room = std::move(room_);
  room_.reset();
  if (room) room->leave();
}

void CallRoomController::onParticipantLeft() {
  refresh();
  if (call() && !call()->group && call()->phase == ICallPhase::active && room_ && room_->remotes().empty()) endCall();
}

void CallRoomController::onRoomDisconnected() {
  if (roomConnecting_ || !call()) return;
  if (call()->phase == ICallPhase::active || call()->phase == ICallPhase::connecting) {
    endLocally("Mất kết nối cuộc gọi");
  }
}

void CallRoomController::toggleMute() {
  if (!call()) return;
  const bool muted = !call()->muted;
  publishChanges(changesOf([&](AppCall::Changes& c) { c.muted = muted; }));
  if (room_ && room_->hasLocalParticipant()) room_->setMicrophoneEnabled(!muted, [](std::optional<CallError>) {});
}

void CallRoomController::toggleCamera(TextDone done) {
  if (!done) done = [](std::optional<std::string>) {};
  if (!call()) return done(std::nullopt);
  const bool on = !call()->cameraOn;
  const std::uint64_t serial = serial_;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  auto publish = [weak, serial, on, done](std::optional<CallError> error) {
    auto self = weak.lock();
    if (!self || !self->isCurrent(serial)) return done(std::nullopt);
    if (error) return done(callRoomErrorText(*error));
    self->publishChanges(changesOf([&](AppCall::Changes& c) {
      c.cameraOn = on;
      c.mediaNotice = std::string();
    }));
    done(std::nullopt);
  };
  if (room_ && room_->hasLocalParticipant()) return room_->setCameraEnabled(on, publish);
  publish(std::nullopt);
}

}  // namespace qv::calls
