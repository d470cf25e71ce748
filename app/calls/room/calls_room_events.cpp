// The socket's "call:" events, as the worker relays them.
#include "app/calls/room/calls_room_controller.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// payload[key][inner] as text.
std::string innerText(const Json& payload, const char* key, const char* inner) {
  // The payload must be an object, which onSocketEvent has tested; a missing key or a value that
  // is no object gives "".
  const Json map = payload.value(key, Json());
  return map.is_object() ? callText(map.value(inner, Json())) : "";
}

}  // namespace

void CallRoomController::onSocketEvent(const std::string& name, const Json& payload) {
  if (disposed_ || !payload.is_object()) return;
  const std::string callId = eventCallId(payload);
  // Handled before the id test below, because a new incoming call does not have the current call's
  // id.
  if (name == "call:incoming") {
    onIncomingCall(payload, callId);
    return;
  }
  // The empty-id test matters: a payload without an id gives "", which would otherwise match a
  // call that has no id yet.
  if (!call() || call()->callId.empty() || call()->callId != callId) return;
  // A copy, because each publication replaces the call held in the state while the branches still
  // read the old values.
  const AppCall current = *call();
  const ICallPhase phase = current.phase;
  const std::string& me = services_.currentUserId;

  if (name == "call:accepted") {
    std::string by = callText(payload.value("accepted_by", Json()));
    if (by.empty()) by = innerText(payload, "user", "id");
    // An empty id is ruled out first, so an event that names nobody is not taken for this user
    // when currentUserId is empty too.
    if (phase == ICallPhase::incoming && !by.empty() && by == me) {
      endLocally("", true);  // another device of this user answered
    } else if (phase == ICallPhase::outgoing && !current.group) {
      // Connecting is only a step on the way: markActive later makes the call active and sets its
      // connection time.
      publishChanges(changesOf([&](AppCall::Changes& c) { c.phase = ICallPhase::connecting; }));
    }
  } else if (name == "call:rejected") {
    const std::string user = innerText(payload, "user", "id");
    if (!current.group) {
      if (phase == ICallPhase::outgoing) endLocally("Người nhận đã từ chối");
    } else if (!user.empty() && user == me && phase == ICallPhase::incoming) {
      endLocally("", true);
    } else if (current.ringingUserIds && current.ringingUserIds->count(user) > 0) {
      // With "a" and "b" ringing, a refusal by "a" leaves "b"; a refusal by the last one leaves an
      // empty set, not none.
      auto ringing = *current.ringingUserIds;
      ringing.erase(user);
      publishChanges(changesOf([&](AppCall::Changes& c) { c.ringingUserIds = ringing; }));
    }
  } else if (name == "call:ringing") {
    const std::string user = callText(payload.value("user_id", Json()));
    if (!current.group || user.empty() || user == me || phase == ICallPhase::ended || phase == ICallPhase::incoming) {
      return;
    }
    auto ringing = current.ringingUserIds.value_or(std::set<std::string>{});
    // A repeated event stops here, so one person lowers the unreached count once: from 2, two
    // events for the same user give 1.
    if (!ringing.insert(user).second) return;
    publishChanges(changesOf([&](AppCall::Changes& c) {
      c.ringingUserIds = ringing;
      c.unreachedCount = std::max(0, current.unreachedCount - 1);
    }));
  } else if (name == "call:missed") {
    // phase was read before either call, so the end set by the first line cannot trigger the
    // second. Connecting and active calls ignore the event.
    if (phase == ICallPhase::incoming) endLocally("Cuộc gọi nhỡ");
    if (phase == ICallPhase::outgoing) endLocally("Không có người nghe");
  } else if (name == "call:participant_left") {
    refresh();
  } else if (name == "call:recording_started") {
    AppCall::Changes changes = changesOf([&](AppCall::Changes& c) {
      c.recording = true;
      c.recordingStartedBy = callText(payload.value("started_by_name", Json()));
    });
    // A repeated start keeps the known time, so the recording's length does not begin again at
    // zero.
    if (!current.recording || !current.recordingStartedAt) changes.recordingStartedAt = nowMillis();
    publishChanges(changes);
  } else if (name == "call:recording_stopped") {
    publishChanges(changesOf([&](AppCall::Changes& c) {
      c.recording = false;
      // Set to an empty text because copyWith cannot bring a member back to none; only the start
      // time has a flag for that.
      c.recordingStartedBy = std::string();
      c.clearRecordingStartedAt = true;
    }));
  } else if (name == "call:ended") {
    // Keeps the reason already shown and does not start its clearing delay afresh.
    if (phase == ICallPhase::ended) return;
    if (phase == ICallPhase::incoming) {
      endLocally("Cuộc gọi nhỡ");
    } else if (phase == ICallPhase::outgoing) {
      endLocally(callText(payload.value("reason", Json())) == "rejected" ? "Người nhận đã từ chối"
                                                                         : "Không có người nghe");
    } else {
      endLocally(kCallEndedReason);
    }
  }
}

}  // namespace qv::calls
