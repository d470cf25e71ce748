// Recording of the current call on the server: whether one runs, and its start
// and stop.
#include <cmath>

#include "app/calls/room/calls_room_controller.h"
#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {

// Without a call id there is nothing to ask the server about. A failed or malformed answer leaves
// the shown state as it was.
void CallRoomController::checkActiveRecording() {
  if (!call() || call()->callId.empty()) return;
  const std::uint64_t serial = serial_;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  request("calls/" + callPath(call()->callId, "/recording/active"), Json::object(), [weak, serial](server::Outcome outcome) {
    auto self = weak.lock();
    // The call may have ended or been replaced while the request ran; the serial taken before
    // sending tells.
    if (!self || !self->isCurrent(serial) || !outcome.ok() || !outcome.value.is_object()) return;
    const Json recording = outcome.value.value("recording", Json());
    const bool on = recording.is_object();
    const Json elapsed = outcome.value.value("elapsed_sec", Json());
    const std::int64_t elapsedSec =
        elapsed.is_number() ? static_cast<std::int64_t>(std::trunc(elapsed.get<double>())) : 0;
    AppCall::Changes changes = changesOf([&](AppCall::Changes& c) {
      c.recording = on;
      // Compared with true, so a missing, null or non-boolean value means no permission.
      c.canRecord = outcome.value.value("can_record", Json()) == true;
    });
    if (on) {
      // The start is reckoned back from the local clock, so the server's clock need not agree with
      // it: 42.9 s elapsed at 100000 ms gives 58000 ms.
      changes.recordingStartedAt = nowMillis() - elapsedSec * 1000;
    } else {
      changes.clearRecordingStartedAt = true;
    }
    self->publishChanges(changes);
  });
}

void CallRoomController::toggleRecording(TextDone done) {
  if (!done) done = [](std::optional<std::string>) {};
  // A second press while an answer is pending sends nothing and reports no error.
  if (!call() || call()->callId.empty() || recordingToggleInFlight_) return done(std::nullopt);
  recordingToggleInFlight_ = true;
  // Fixed before sending, because the recording state may change before the answer comes.
  const bool starting = !call()->recording;
  const std::uint64_t serial = serial_;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  request("calls/" + callPath(call()->callId, starting ? "/recording/start" : "/recording/stop"), Json::object(),
          [weak, serial, starting, done](server::Outcome outcome) {
            auto self = weak.lock();
            if (!self) return done(std::nullopt);
            // Released before the outcome and the serial are looked at; otherwise a failure or a
            // replaced call would block later toggles.
            self->recordingToggleInFlight_ = false;
            // A failure is reported even when the call has been replaced, whereas a success
            // changes only the call it was asked for.
            if (!outcome.ok()) return done(callRoomErrorText(CallError(*outcome.failure)));
            if (self->isCurrent(serial)) {
              if (starting) {
                self->publishChanges(changesOf([&](AppCall::Changes& c) {
                  c.recording = true;
                  c.recordingStartedBy = core::translateText("Bạn");
                  c.recordingStartedAt = nowMillis();
                }));
              } else {
                self->publishChanges(changesOf([&](AppCall::Changes& c) {
                  c.recording = false;
                  c.clearRecordingStartedAt = true;
                }));
              }
            }
            done(std::nullopt);
          });
}

}  // namespace qv::calls
