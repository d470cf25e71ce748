/*
 * Keeps one current call and publishes each change of it through state_, whose revision rises with
 * every publication. Worker events enter at onWorkerEvent, which passes the "call:" ones to
 * onSocketEvent and answers a connected socket with a poll. The timers and listeners started here
 * hold weak pointers, so a shared_ptr must own the controller before start() runs; otherwise their
 * callbacks find nothing and do nothing. endLocally and dispose both stop the ring and leave the
 * room, the first for one call, the second for good.
 */
#include "app/calls/room/calls_room_controller.h"

#include <algorithm>
#include <cmath>

#include "app/core/core_diagnostic_log.h"
#include "app/core/core_translate.h"
#include "app/core/core_uri_escape.h"
#include "app/core/core_log_file.h"
#include "app/server/server_api_client.h"
#include "app/server/server_worker_handle.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

constexpr char kRoomLogTag[] = "room_client";

// The room client's log lines go to the interface's log; its chatter below
// "info" does not.
void writeRoomLog(const Json& event) {
  core::LogFile* log = core::DiagnosticLog::instance().logFile();
  if (log == nullptr || !event.is_object()) return;
  const std::string name = event.value("event", "");
  if (name == "panic") {
    log->warn(kRoomLogTag, "panic: " + event.value("message", ""));
    return;
  }
  if (name != "log") return;
  // A record without a level counts as "info". Levels other than error, warn and info match
  // neither branch below and are dropped.
  for (const Json& record : event.value("records", Json::array())) {
    if (!record.is_object()) continue;
    const std::string level = record.value("level", "info");
    const std::string line = record.value("target", "") + ": " + record.value("message", "");
    if (level == "error" || level == "warn") {
      log->warn(kRoomLogTag, line);
    } else if (level == "info") {
      log->info(kRoomLogTag, line);
    }
  }
}

}  // namespace

// Only the id is escaped; the slashes of rest stay separators. "42" with "/recording/start" gives
// "42/recording/start", whose action in callRoute is "start".
std::string callPath(const std::string& callId, const std::string& rest) {
  return core::uriPathSegment(callId) + rest;
}

// Walks the path slash by slash and compares whole segments, so "a/../b" is refused while "a/..b"
// passes. An empty path, or the end after a last slash, counts as an empty segment and passes.
bool hasDotSegment(const std::string& path) {
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment == "." || segment == "..") return true;
    if (slash == std::string::npos) return false;
    start = slash + 1;
  }
}

CallRoute callRoute(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return {kCallModulePath + path, slash == std::string::npos ? path : path.substr(slash + 1)};
}

std::string callDeviceId(const std::string& userId) {
  std::uint32_t hash = 2166136261u;
  // The bytes must be unsigned: a negative char would be sign-extended and change the upper 24
  // bits in the xor as well. The multiplication wraps modulo 2^32, which the hash relies on.
  for (const unsigned char c : userId) {
    hash ^= c;
    hash *= 16777619u;
  }
  return "desktop_" + std::to_string(hash);
}

int incomingRingSeconds(const Json& payload, int ringTimeoutSeconds) {
  const Json expires = payload.is_object() ? payload.value("expires_in", Json()) : Json();
  double seconds = ringTimeoutSeconds + 5;
  if (expires.is_number()) seconds = std::trunc(expires.get<double>());
  // With a time-out of 40 and no "expires_in" this gives 45; 12.9 gives 12, 1 gives 3 and 500
  // gives 120. Clamping while still a double keeps huge values out of the cast to int.
  return static_cast<int>(std::clamp(seconds, 3.0, 120.0));
}

std::string callText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

std::string eventCallId(const Json& payload) {
  if (!payload.is_object()) return "";
  Json id = payload.value("call_id", Json());
  // Only an absent or null "call_id" leads to the nested one; an empty text or a boolean there
  // ends as "" without a look into "call".
  if (id.is_null()) {
    const Json call = payload.value("call", Json());
    if (call.is_object()) id = call.value("call_id", Json());
  }
  return callText(id);
}

CallRoomController::CallRoomController(std::shared_ptr<const server::ApiClient> client, CallRoomServices services)
    : client_(std::move(client)), services_(std::move(services)) {}

CallRoomController::~CallRoomController() { dispose(); }

void CallRoomController::start() {
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  if (services_.worker != nullptr) {
    eventListener_ = services_.worker->listenEvents([weak](const server::WorkerEvent& event) {
      if (auto self = weak.lock()) self->onWorkerEvent(event);
    });
  }
  roomLog_ = std::make_unique<ChannelListener>(kRoomClientChannel, writeRoomLog);
  firstPollTimer_.start(kFirstPollMs, [weak] {
    if (auto self = weak.lock()) self->pollPendingCalls();
  });
}

// Runs once, whether called by the owner or by the destructor. The worker is a plain pointer that
// is used here, so it has to outlive this call.
void CallRoomController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (eventListener_ >= 0 && services_.worker != nullptr && !services_.worker->stopped()) {
    services_.worker->unlistenEvents(eventListener_);
  }
  eventListener_ = -1;
  for (CallTimer* timer : {&unansweredTimer_, &clearTimer_, &groupRingTimer_, &refreshTimer_, &firstPollTimer_}) {
    timer->cancel();
  }
  ringPlayer_.reset();
  leaveRoom();
  // Goes last, so that the room's log lines are still listened to while leaveRoom runs.
  roomLog_.reset();
}

void CallRoomController::request(const std::string& path, Json params, server::OutcomeCallback done) const {
  // A refused path calls done before request returns, so callers must be ready for an answer in
  // the middle of their own step.
  if (hasDotSegment(path)) {
    return done(server::Outcome::failed(server::StateFailure{core::translateText("Mã cuộc gọi không hợp lệ")}));
  }
  const CallRoute route = callRoute(path);
  client_->call(route.modulePath, route.action, params.is_object() ? std::move(params) : Json::object(),
                std::move(done));
}

// Leaves serial_ alone: answers under way for the current call still pass isCurrent after a mere
// change. Clearing the call fails them through the missing call instead.
void CallRoomController::setCall(std::optional<AppCall> call) { state_.set(state_.value().published(std::move(call))); }

std::uint64_t CallRoomController::publishNewCall(std::optional<AppCall> call) {
  ++serial_;
  setCall(std::move(call));
  return serial_;
}

void CallRoomController::publishChanges(const AppCall::Changes& changes) {
  if (call()) setCall(call()->copyWith(changes));
}

void CallRoomController::refresh() {
  // This publication already covers what a delayed refresh would have announced.
  refreshTimer_.cancel();
  state_.set(state_.value().published(state_.value().call));
}

void CallRoomController::scheduleRefresh() {
  // Later events do not push the timer back: events at 0, 100 and 200 ms give one refresh at 250
  // ms, so a steady stream cannot hold it off.
  if (refreshTimer_.armed()) return;
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  refreshTimer_.start(kRefreshDelayMs, [weak] {
    if (auto self = weak.lock()) self->refresh();
  });
}

// Timers, ring and room are let go before the test for a call, so they stop even when none is
// published.
void CallRoomController::endLocally(const std::string& reason, bool silent) {
  unansweredTimer_.cancel();
  groupRingTimer_.cancel();
  stopRing();
  leaveRoom();
  if (!call()) return;
  if (silent) {
    setCall(std::nullopt);
    return;
  }
  publishChanges(changesOf([&](AppCall::Changes& c) {
    c.phase = core::ICallPhase::ended;
    c.endReason = reason;
  }));
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  clearTimer_.start(kClearEndedMs, [weak] {
    auto self = weak.lock();
    // The phase is tested again because a new call may have taken the place of the ended one
    // within the delay.
    if (self && self->call() && self->call()->phase == core::ICallPhase::ended) self->setCall(std::nullopt);
  });
}

// Does not test the phase, stop the ring or leave the room, so it suits only a call that has
// already ended.
void CallRoomController::dismissEnded() {
  clearTimer_.cancel();
  setCall(std::nullopt);
}

void CallRoomController::markActive() {
  if (!call()) return;
  const core::ICallPhase phase = call()->phase;
  // In any other phase the call itself stays as it is; the refresh only raises the revision for
  // the screens that follow the room.
  if (phase != core::ICallPhase::outgoing && phase != core::ICallPhase::connecting) {
    refresh();
    return;
  }
  stopRing();
  unansweredTimer_.cancel();
  publishChanges(changesOf([&](AppCall::Changes& c) {
    c.phase = core::ICallPhase::active;
    c.connectedAt = call()->connectedAt.value_or(nowMillis());
  }));
}

void CallRoomController::startGroupRingWatch(const std::string& callId) {
  std::weak_ptr<CallRoomController> weak = weak_from_this();
  groupRingTimer_.start(std::int64_t{ringTimeoutSeconds_} * 1000, [weak, callId] {
    auto self = weak.lock();
    if (!self || !self->call() || self->call()->callId != callId) return;
    // The list is emptied rather than unset, since copyWith would take an unset member as "keep
    // the old one". The id check keeps a watch from touching a later call.
    const auto& ringing = self->call()->ringingUserIds;
    if (ringing && !ringing->empty())
      self->publishChanges(changesOf([&](AppCall::Changes& c) { c.ringingUserIds = std::set<std::string>{}; }));
  });
}

void CallRoomController::startRing(bool caller) {
  if (!ringPlayer_) ringPlayer_ = std::make_unique<RingPlayer>();
  ringPlayer_->start(caller);
}

void CallRoomController::stopRing() {
  if (ringPlayer_) ringPlayer_->stop();
}

void CallRoomController::takeRingTimeout(const Json& answer) {
  const Json seconds = answer.is_object() ? answer.value("ring_timeout_seconds", Json()) : Json();
  // 45.9 is taken as 45; a missing value, a text or anything below 1 keeps the earlier time-out.
  if (seconds.is_number() && seconds.get<double>() >= 1) ringTimeoutSeconds_ = static_cast<int>(seconds.get<double>());
}

void CallRoomController::onUnanswered(const std::string& callId) {
  // Ends only the call it was set for, and only while that is still outgoing; a late firing leaves
  // a connecting or newer call alone.
  if (call() && call()->callId == callId && call()->phase == core::ICallPhase::outgoing) endCall("Không có người nghe");
}

void CallRoomController::onWorkerEvent(const server::WorkerEvent& event) {
  if (disposed_) return;
  if (event.kind == server::WorkerEventKind::socketState) {
    if (event.data.value("connected", false)) pollPendingCalls();
    return;
  }
  if (event.kind != server::WorkerEventKind::socketRelay) return;
  const std::string name = event.data.value("name", "");
  if (name.rfind("call:", 0) != 0) return;
  onSocketEvent(name, event.data.value("payload", Json::object()));
}

}  // namespace qv::calls
