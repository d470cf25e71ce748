// The call's own screen share: a desktop source published through the room client, and the
// platform's answer whether the capture is allowed (X11 always allows it).
#include "app/calls/room/calls_room_controller.h"
#include "app/calls/room/calls_room_panel_rules.h"
#include "app/core/core_translate.h"

namespace qv::calls {

namespace {
constexpr const char* kMediaEngine = "quorvel/media_engine";
}  // namespace

void CallRoomController::startScreenShare(const std::string& sourceId, TextDone done) {
  if (!done) done = [](std::optional<std::string>) {};
  if (!room_ || !room_->hasLocalParticipant() || !call() || call()->phase == core::ICallPhase::ended) {
    return done(core::translateText("Cuộc gọi chưa kết nối"));
  }
  const std::uint64_t serial = serial_;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  room_->setScreenShareEnabled(true, sourceId, [weak, serial, done](std::optional<CallError> error) {
    auto self = weak.lock();
    if (!self || !self->isCurrent(serial)) return done(std::nullopt);
    if (error) {
      if (isMediaPermissionError(*error)) {
        return done(core::translateText(
            "macOS chưa cho Quorvel ghi màn hình — Cài đặt hệ thống → Quyền riêng tư & Bảo mật → Ghi màn hình"));
      }
      return done(core::translateText("Không chia sẻ được màn hình: {p}", {{"p", callRoomErrorText(*error)}}));
    }
    invokeMethod(kMediaEngine, "screenCapturePermitted", Json::object(), [weak, serial, done](const ChannelResult& r) {
      auto self = weak.lock();
      if (!self || !self->isCurrent(serial)) return done(std::nullopt);
      // No answer counts as permitted: the hint is for a refusal the platform reported.
      self->captureNotPermitted_ = r.ok() && r.value.is_boolean() && !r.value.get<bool>();
      self->refresh();
      done(std::nullopt);
    });
  });
}

void CallRoomController::stopScreenShare() {
  if (!room_) return;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  room_->setScreenShareEnabled(false, {}, [weak](std::optional<CallError>) {
    if (auto self = weak.lock()) self->refresh();
  });
}

bool CallRoomController::isPresenting() const {
  return room_ && room_->hasLocalParticipant() && calls::isPresenting(room_->local());
}

}  // namespace qv::calls
