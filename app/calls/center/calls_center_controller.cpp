/*
 * Drives one call at a time from ringing or dialling to wrap-up, keeping it in the account scope's
 * callCenterProvider, which is read afresh for each change. beginCall() gives a new call a serial;
 * answers about a call and the ring timer carry it, so they leave a call that replaced theirs
 * alone. Trunk calls talk in a LiveKit room, while phone-bridge calls, those with via set, have no
 * room and follow "cc:phone_update" events. start() needs the object to be owned by a shared_ptr
 * already, and after dispose() state writes do nothing.
 */
#include "app/calls/center/calls_center_controller.h"

#include <glib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/calls/center/calls_center_api.h"
#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_dialer_settings.h"
#include "app/calls/center/calls_center_errors.h"
#include "app/calls/center/calls_center_media.h"
#include "app/calls/room/calls_room_ring.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/core/core_window_manager.h"
#include "app/server/server_api_client.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

// The zone the server reads times without a zone in.
constexpr std::int64_t kServerZoneOffsetMs = 7 * 3600 * 1000;
// A ringing call the server never ended goes this long after its own ring time-out.
constexpr int kRingGraceSeconds = 5;

// A missing key, a null or a value of another type gives an empty object rather than none, so
// results can be chained or read with value(), which throws on anything but an object.
Json mapMember(const Json& map, const char* key) {
  if (!map.is_object()) return Json::object();
  const auto found = map.find(key);
  return found != map.end() && found->is_object() ? *found : Json::object();
}

// Unlike mapMember(), keeps "absent" apart from "empty": a CRM card sent as {} is present, one
// sent as null is none.
std::optional<Json> optionalMap(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(key);
  if (found == map.end() || !found->is_object()) return std::nullopt;
  return *found;
}

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

// A number truncated to an integer, or none.
std::optional<int> wholeNumber(const Json& map, const char* key) {
  // Only JSON numbers count: 25.9 gives 25 and -1.5 gives -1, while the string "25" gives none, so
  // the caller's default applies.
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(key);
  if (found == map.end() || !found->is_number()) return std::nullopt;
  const double value = found->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return static_cast<int>(std::trunc(value));
}

// Only a JSON true passes; 1 and "true" read as false.
bool isTrue(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto found = map.find(key);
  return found != map.end() && found->is_boolean() && found->get<bool>();
}

// The customer's name on a CRM card.
std::optional<std::string> cardName(const std::optional<Json>& card) {
  if (!card) return std::nullopt;
  return memberText(mapMember(*card, "customer"), "name");
}

// Only a "tel:" address goes to the desktop's phone application: the opener takes web links too.
bool isTelAddress(const std::string& url) {
  if (url.size() <= 4) return false;
  std::string scheme = url.substr(0, 4);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "tel:";
}

std::int64_t now() { return clock().nowMillis(); }

}  // namespace

// Copies the given state and replaces only the fields a bootstrap carries, so a call in progress
// and the history revision survive a reload. The is_object test guards value(), which would throw
// if the answer itself were not a map; bridge needs no such test because mapMember() returns an
// object.
CallCenterState stateWithBootstrap(const CallCenterState& state, const Json& answer) {
  const Json config = mapMember(answer, "config");
  const Json bridge = mapMember(answer, "phone_bridge");
  return state.copyWith({
      .loaded = true,
      .enabled = isTrue(config, "enabled"),
      .permissions = mapMember(answer, "permissions"),
      .agentStatus = memberText(answer, "agent_status").value_or("offline"),
      .statsToday = mapMember(answer, "stats_today"),
      .dispositions = mapListOf(answer.is_object() ? answer.value("dispositions", Json()) : Json()),
      .androidDevices = mapListOf(bridge.value("android_devices", Json())),
      .clearError = true,
  });
}

std::string serverLocalTimeText(std::int64_t epochMillis) {
  // The zone offset is added first and the result is then split as if it were UTC, so the
  // machine's own zone has no influence. Epoch 0 becomes 25200000 ms, which prints as
  // 1970-01-01T07:00:00.000.
  const std::int64_t wall = epochMillis + kServerZoneOffsetMs;
  std::int64_t seconds = wall / 1000;
  std::int64_t millis = wall % 1000;
  // Division truncates towards zero, so a moment before 1970 leaves a negative remainder. A wall
  // value of -1 gives 0 s and -1 ms, corrected here to -1 s and 999 ms: 1969-12-31T23:59:59.999.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(millis));
  return text;
}

// Only stores what it is given. Subscribing waits for start(), because weak_from_this() is empty
// until a shared_ptr owns the object.
CallCenterController::CallCenterController(Scope& scope, session::AccountSession* session, AccessLoad loadAccess)
    : scope_(&scope), session_(session), loadAccess_(std::move(loadAccess)), ring_(std::make_unique<RingPlayer>()) {}

// Requests hold their own copy of the alive_ pointer, so an answer that arrives after destruction
// reads false there and is dropped without touching this object. dispose() does nothing here if
// the holder has already called it.
CallCenterController::~CallCenterController() {
  dispose();
  *alive_ = false;
}

void CallCenterController::start() {
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  if (session_ != nullptr) {
    eventListener_ = session_->worker().listenEvents([weak](const server::WorkerEvent& event) {
      if (event.kind != server::WorkerEventKind::socketRelay) return;
      if (auto self = weak.lock()) {
        self->onSocketEvent(event.data.value("name", std::string()), event.data.value("payload", Json()));
      }
    });
  }
  // Right after the build, so the rail knows the call centre without waiting for a reconnection.
  startLoadPending_ = true;
  // The idle source gets a heap copy of the weak pointer, freed by the destroy notify whether the
  // source runs or is removed first. It does not keep the controller alive: if that has gone by
  // then, lock() fails and nothing loads.
  auto* pending = new std::weak_ptr<CallCenterController>(weak);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        if (auto self = static_cast<std::weak_ptr<CallCenterController>*>(data)->lock()) {
          // Must be cleared before the call below, since loadBootstrap() returns at once while the
          // flag is set.
          self->startLoadPending_ = false;
          self->loadBootstrap();
        }
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<std::weak_ptr<CallCenterController>*>(data); });
}

// May run more than once. disposed_ is set before the clean-up, so whatever the ring or the room
// sets off on the way out can no longer write state. The listener is removed only from a worker
// that has not stopped.
void CallCenterController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (eventListener_ >= 0 && session_ != nullptr && !session_->worker().stopped()) {
    session_->worker().unlistenEvents(eventListener_);
  }
  eventListener_ = -1;
  stopRing();
  leaveMedia();
}

// Returns a copy, so a value taken before a step does not show what that step changed. After
// disposal it is a default-built state, which lets late callers read without touching the scope.
CallCenterState CallCenterController::state() const {
  if (disposed_ || scope_->disposed()) return {};
  return scope_->read(callCenterProvider);
}

// Applies the changes to the state held now, not to a copy the caller took earlier, so two
// operations that touch different fields do not undo each other.
void CallCenterController::setState(const CallCenterState::Changes& changes) {
  if (disposed_ || scope_->disposed()) return;
  scope_->set(callCenterProvider, scope_->read(callCenterProvider).copyWith(changes));
}

std::uint64_t CallCenterController::beginCall(CallCenterCall call, std::optional<std::string> agentStatus) {
  // Must come before the new call is stored, because it finds the old wrap-up in the state.
  // Raising the serial then makes the previous call's pending answers stale.
  endReplacedWrapUp();
  setState({.agentStatus = std::move(agentStatus), .currentCall = std::move(call)});
  return ++callSerial_;
}

// The serial alone is not enough: dismissing or finishing a call clears it without raising the
// number. With call 3 replaced by call 4, an answer for 3 fails the comparison; with call 3 merely
// cleared, it fails on the missing call. A true result therefore means currentCall may be
// dereferenced.
bool CallCenterController::isCurrent(std::uint64_t serial) const {
  return !disposed_ && serial == callSerial_ && state().currentCall.has_value();
}

void CallCenterController::replaceCall(std::uint64_t serial, const CallCenterCall& call,
                                       std::optional<std::string> agentStatus) {
  if (!isCurrent(serial)) return;
  setState({.agentStatus = std::move(agentStatus), .currentCall = call});
}

void CallCenterController::endReplacedWrapUp() {
  const auto call = state().currentCall;
  // Only phone-bridge calls need this: hangUp() already sends "end" for a trunk call, whereas
  // finishPhoneCall() enters wrap-up without telling the server. No disposition or notes go with
  // it.
  if (!call || call->phase != CallPhase::wrapUp || !call->via || call->callId.empty()) return;
  request("end", {{"call_id", call->callId}}, [](server::Outcome) {});
}

// Answers through done in every case but one: once the controller is destroyed the answer is
// dropped. When reading the client throws, done runs before request() returns, so callers set
// their state first and must not count on a later turn. The callback also holds the client until
// the answer has come.
void CallCenterController::request(const std::string& action, Json params, server::OutcomeCallback done) {
  std::shared_ptr<const server::ApiClient> client;
  try {
    client = scope_->read(session::apiClientProvider);
  } catch (const std::exception& e) {
    done(server::Outcome::failed(server::StateFailure{e.what()}));
    return;
  }
  callCenterApi(*client, action, std::move(params), [client, alive = alive_, done](server::Outcome outcome) {
    if (*alive) done(std::move(outcome));
  });
}

// Drops the call and its room. With setError false the text is left out of the shared state and
// reaches only whoever started the operation, through its result.
void CallCenterController::failCall(std::uint64_t serial, const std::string& text, bool setError) {
  if (serial != callSerial_ || disposed_) return;
  leaveMedia();
  CallCenterState::Changes changes{.clearCall = true};
  if (setError) changes.error = text;
  setState(changes);
}

// Tests for a replaced call before looking at the outcome, so a late failure of an old call
// reports none and leaves the new one alone. When it returns false the request succeeded and the
// call is still current, which is what callers rely on when they read outcome.value and
// currentCall.
bool CallCenterController::answerEnds(std::uint64_t serial, const server::Outcome& outcome, const Result& done,
                                      bool setError) {
  // A call replaced meanwhile is not this answer's to change.
  if (!isCurrent(serial)) {
    done(std::nullopt);
    return true;
  }
  if (outcome.ok()) return false;
  const std::string text = callCenterErrorText(*outcome.failure);
  failCall(serial, text, setError);
  done(text);
  return true;
}

// Wraps the caller's result for joinMedia(), whose error may be its own message or one from the
// room. The serial is bound here, so a join that fails after another call has begun does not drop
// that call, though its text still goes to done.
CallCenterController::Result CallCenterController::joinResult(std::uint64_t serial, Result done) {
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  return [weak, serial, done](std::optional<std::string> error) {
    auto self = weak.lock();
    if (!self) return;
    if (error) {
      const std::string text = callCenterErrorText(*error);
      self->failCall(serial, text, true);
      done(text);
      return;
    }
    done(std::nullopt);
  };
}

// ---- Bootstrap, status, figures

void CallCenterController::loadBootstrap() {
  // The load right after the build is still to come: it serves this caller too.
  if (disposed_ || startLoadPending_) return;
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  // A bootstrap that failed for another reason than a refused module, with no kept copy, is an
  // error to show, not a missing permission.
  auto failed = std::make_shared<std::optional<std::string>>();
  AccessFetch fetch = [weak, failed](server::OutcomeCallback done) {
    auto self = weak.lock();
    if (!self) {
      done(server::Outcome::failed(server::StateFailure{"disposed"}));
      return;
    }
    self->request("bootstrap", Json::object(), [failed, done = std::move(done)](server::Outcome outcome) {
      if (!outcome.ok()) {
        const auto* api = std::get_if<server::ApiFailure>(&*outcome.failure);
        // These three statuses count as the module being refused, so no error text is kept and the
        // state only becomes loaded. A 500, or a failure that carries no status, is kept as text
        // and shown if no answer map comes.
        const bool refused = api && api->status && (*api->status == 401 || *api->status == 403 || *api->status == 404);
        if (!refused) *failed = callCenterErrorText(*outcome.failure);
      }
      done(std::move(outcome));
    });
  };
  loadAccess_(std::move(fetch), [weak, failed](std::optional<Json> answer) {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    if (!answer) {
      if (*failed) {
        self->setState({.loaded = true, .error = **failed});
      } else {
        self->setState({.loaded = true});
      }
      return;
    }
    // An answer of an unexpected shape may throw while it is read. It becomes an error on a loaded
    // state, and since the new state is set only when complete, no half-read bootstrap is stored.
    try {
      self->scope_->set(callCenterProvider, stateWithBootstrap(self->state(), *answer));
    } catch (const std::exception& e) {
      self->setState({.loaded = true, .error = callCenterErrorText(std::string(e.what()))});
    }
  });
}

void CallCenterController::setAgentStatus(const std::string& status, Result done) {
  // Read before the new status is shown, so that a refused change can put it back. The status the
  // server answers with wins over the one asked for, which stands only if the answer names none.
  const std::string previous = state().agentStatus;
  setState({.agentStatus = status});
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  request("set_status", {{"status", status}, {"device", "app"}}, [weak, status, previous, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self) return;
    if (!outcome.ok()) {
      self->setState({.agentStatus = previous});
      if (done) done(callCenterErrorText(*outcome.failure));
      return;
    }
    self->setState({.agentStatus = memberText(outcome.value, "agent_status").value_or(status)});
    if (done) done(std::nullopt);
  });
}

void CallCenterController::refreshStats() {
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  request("stats", Json::object(), [weak](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || !outcome.ok()) return;
    self->setState({.statsToday = mapMember(outcome.value, "today")});
  });
}

// ---- Placing calls

void CallCenterController::dial(const std::string& phone, std::optional<std::string> name,
                                std::optional<std::string> customerId, std::optional<Json> appointment, Result done) {
  // An empty done is replaced by one that does nothing, so the paths below can call it without a
  // test.
  if (!done) done = [](std::optional<std::string>) {};
  if (hasCallInProgress(state())) {
    done(core::translateText("Đang có cuộc gọi khác"));
    return;
  }
  const std::string number = core::trimmedText(phone);
  if (number.empty()) {
    done(core::translateText("Nhập số điện thoại"));
    return;
  }
  // Cleared for each new call, so a wrap-up does not carry the appointment of an earlier one. Both
  // ids are kept as text, "" when the row lacks them.
  appointment_.reset();
  if (appointment) {
    appointment_ = Json{{"history_id", memberText(*appointment, "history_id").value_or("")},
                        {"customer_id", memberText(*appointment, "customer_id").value_or("")}};
  }
  const std::string mode = scope_->read(callModeProvider);
  // Phone modes branch off before beginCall(), as phoneDial() begins its own call; beginning one
  // here as well would use up a serial and show a trunk call first.
  if (mode != "trunk") {
    phoneDial(number, customerId, mode, name, std::move(done));
    return;
  }
  CallCenterCall call;
  call.direction = "outbound";
  call.phone = number;
  call.name = name;
  call.phase = CallPhase::connecting;
  const std::uint64_t serial = beginCall(call);
  Json params = {{"phone", number}};
  if (customerId) params["customer_id"] = *customerId;
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  request("dial", std::move(params), [weak, serial, number, name, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || self->answerEnds(serial, outcome, done, true)) return;
    const Json& answer = outcome.value;
    // The call is built again from the answer. The number falls back to the one dialled, and a
    // name given by the caller wins over the customer's name on the card.
    CallCenterCall placed;
    placed.direction = "outbound";
    placed.crmCard = optionalMap(answer, "crm_card");
    placed.callId = memberText(answer, "call_id").value_or("");
    placed.phone = memberText(answer, "phone").value_or(number);
    placed.name = name ? name : cardName(placed.crmCard);
    placed.mediaUrl = memberText(answer, "livekit_url");
    placed.mediaToken = memberText(answer, "livekit_token");
    placed.phase = CallPhase::dialing;
    // Stored before joining, so the id is in place for hangUp() and for socket events while the
    // room connects. The serial stays the same, which keeps joinResult() valid. Without a room
    // address or token the join fails and the call is dropped with that text.
    self->replaceCall(serial, placed, "on_call");
    self->joinMedia(placed.mediaUrl, placed.mediaToken, self->joinResult(serial, done));
  });
}

void CallCenterController::phoneDial(const std::string& phone, std::optional<std::string> customerId,
                                     const std::string& mode, std::optional<std::string> name, Result done) {
  if (!done) done = [](std::optional<std::string>) {};
  // Any mode other than "android" is sent as "pc".
  const std::string via = mode == "android" ? "android" : "pc";
  CallCenterCall call;
  call.direction = "outbound";
  call.phone = phone;
  call.name = name;
  call.phase = CallPhase::connecting;
  call.via = via;
  const std::uint64_t serial = beginCall(call);
  Json params = {{"phone", phone}, {"via", via}};
  if (customerId && !customerId->empty()) params["customer_id"] = *customerId;
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  request("phone_dial", std::move(params), [weak, serial, phone, via, name, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self) return;
    // Must run before answerEnds(), which clears a failed call and so would make isCurrent()
    // false. The test keeps the appointment of a call that has since replaced this one.
    if (!outcome.ok() && self->isCurrent(serial)) self->appointment_.reset();
    if (self->answerEnds(serial, outcome, done, false)) return;
    const Json& answer = outcome.value;
    const Json callMap = mapMember(answer, "call");
    const Json devices = mapListOf(answer.value("devices", Json()));
    CallCenterCall placed;
    placed.direction = "outbound";
    placed.crmCard = optionalMap(answer, "crm_card");
    placed.via = memberText(answer, "via").value_or(via) == "android" ? "android" : "pc";
    placed.deviceName = nonEmpty(core::trimmedText(memberText(callMap, "device_name").value_or("")));
    // A lone device can be named with certainty even when the call does not name it. With two or
    // more listed, the name stays empty rather than being guessed.
    if (!placed.deviceName && devices.size() == 1) {
      placed.deviceName = nonEmpty(core::trimmedText(memberText(devices[0], "name").value_or("")));
    }
    placed.callId = memberText(answer, "call_id").value_or(memberText(callMap, "call_id").value_or(""));
    placed.phone = memberText(answer, "phone").value_or(phone);
    placed.name = name ? name : cardName(placed.crmCard);
    placed.phase = CallPhase::dialing;
    placed.dialStatus = "sent";
    placed.dialStartedAt = now();
    const std::string telUrl = core::trimmedText(memberText(answer, "tel_url").value_or(""));
    const bool opens = *placed.via == "pc" && isTelAddress(telUrl);
    // A call meant for this computer without a usable "tel:" address stays in the dialing phase,
    // marked launch_failed, instead of being dropped; the server has already accepted it.
    if (*placed.via == "pc" && !opens) placed.dialStatus = "launch_failed";
    self->replaceCall(serial, placed);
    // Success means the server took the call, not that the phone application opened. A failure to
    // open comes later and shows only as dialStatus, and only while this call is still current.
    done(std::nullopt);
    if (!opens) return;
    core::openExternally(telUrl, [weak, serial](const std::string& error) {
      auto self = weak.lock();
      if (!self || error.empty() || !self->isCurrent(serial)) return;
      g_warning("[callcenter] the phone application did not open: %s", error.c_str());
      self->replaceCall(serial, self->state().currentCall->copyWith({.dialStatus = "launch_failed"}));
    });
  });
}

void CallCenterController::onPhoneUpdate(const Json& payload) {
  const std::string stage = memberText(payload, "stage").value_or("");
  const std::string device = core::trimmedText(memberText(payload, "device_name").value_or(""));
  const auto call = state().currentCall;
  const bool ours =
      call && call->via && !call->callId.empty() && call->callId == memberText(payload, "call_id").value_or("");
  // Updates for a call not shown here change no call, but an ending or a new recording raises the
  // history revision, for example from 4 to 5, as the history has something new.
  if (!ours) {
    if (stage == "ended" || stage == "recording") setState({.historyRevision = state().historyRevision + 1});
    return;
  }
  CallCenterCall next = *call;
  if (stage == "dialing") {
    // A late "dialing" must not bring back a call already marked ended.
    if (call->dialStatus == "ended") return;
    next.dialStatus = "dialing";
    next.deviceName = nonEmpty(device);  // an empty name clears a known one
  } else if (stage == "ended") {
    // A repeated "ended" keeps the first end time but takes the newer talk time and answered flag.
    // The phase is untouched: finishPhoneCall() moves the call to wrap-up.
    next = call->copyWith({.endedAt = call->endedAt.value_or(now()),
                           .dialStatus = "ended",
                           .talkSeconds = wholeNumber(payload, "talk_sec").value_or(0),
                           .answered = isTrue(payload, "answered")});
  } else if (stage == "recording") {
    next = call->copyWith({.recording = true});
  } else {
    return;
  }
  setState({.currentCall = next});
}

// ---- Socket events and ringing

void CallCenterController::onSocketEvent(const std::string& name, const Json& payload) {
  if (disposed_) return;
  if (name == "cc:incoming") {
    onIncoming(payload);
    return;
  }
  if (name == "cc:phone_update") {
    onPhoneUpdate(payload);
    return;
  }
  const auto call = state().currentCall;
  if (!call || call->callId != memberText(payload, "call_id").value_or("")) return;
  // Holds only while ringing. accept() moves the phase to connecting before its request, so a
  // claim that arrives after that does not clear the call being answered here.
  if (name == "cc:call_claimed" && call->phase == CallPhase::ringing) {
    stopRing();
    // Phone-bridge calls are left out because their ending comes through onPhoneUpdate(). A trunk
    // call that ends while ringing just disappears and counts as history; one already answered or
    // dialled goes to wrap-up, and one in wrap-up stays as it is.
    setState({.clearCall = true});
  } else if (name == "cc:call_ended" && !call->via) {
    if (call->phase == CallPhase::ringing) {
      stopRing();
      setState({.historyRevision = state().historyRevision + 1, .clearCall = true});
    } else if (call->phase != CallPhase::wrapUp) {
      enterWrapUp();
    }
  }
}

void CallCenterController::onIncoming(const Json& payload) {
  // An incoming call is ignored while another is in progress: no ring, no notification and no
  // change of state.
  if (hasCallInProgress(state())) return;
  CallCenterCall call;
  call.callId = memberText(payload, "call_id").value_or("");
  call.direction = "inbound";
  call.phone = memberText(payload, "caller_phone").value_or(memberText(payload, "from_number").value_or(""));
  call.name = memberText(payload, "caller_name");
  if (!call.name) call.name = memberText(payload, "caller_display");
  call.crmCard = optionalMap(payload, "crm_card");
  call.mediaUrl = memberText(payload, "livekit_url");
  call.mediaToken = memberText(payload, "livekit_token");
  call.ringTimeoutSec = wholeNumber(payload, "ring_timeout_sec").value_or(25);
  call.phase = CallPhase::ringing;
  const std::uint64_t serial = beginCall(call, "ringing");
  // The preference governs the sound only; the notification and the raised window follow either
  // way.
  if (settings::currentNotificationPrefs(*scope_).ringsForCalls()) startRing();
  notifyIncoming(call);
  core::window::callInOrder({{"show"}, {"focus"}}, [] {});
  cancelRingTimeout();
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  // With the default of 25 s the timer fires after 25 + 5 = 30 s, or 30000 ms. It then clears the
  // call here and sends nothing to the server.
  ringTimeout_ = clock().startTimer((call.ringTimeoutSec + kRingGraceSeconds) * 1000LL, [weak, serial] {
    auto self = weak.lock();
    if (!self) return;
    // Zeroed first, because dismissIncoming() reaches cancelRingTimeout(), which would otherwise
    // cancel a timer that has already fired.
    self->ringTimeout_ = 0;
    if (self->isCurrent(serial) && self->state().currentCall->phase == CallPhase::ringing) self->dismissIncoming();
  });
}

void CallCenterController::notifyIncoming(const CallCenterCall& call) {
  const std::string shown = call.displayName();
  // Without a phone, or when the phone is all there is, nothing follows the name.
  const std::string body = call.phone.empty() || shown == call.phone ? shown : shown + " · " + call.phone;
  settings::desktopNotifier().show(core::translateText("Cuộc gọi đến · Tổng đài"), body,
                                   {{"kind", "call"}, {"id", call.callId}}, false);
}

void CallCenterController::cancelRingTimeout() {
  if (ringTimeout_ != 0) clock().cancelTimer(ringTimeout_);
  ringTimeout_ = 0;
}

void CallCenterController::startRing() {
  // A ring already sounding goes on rather than starting over.
  if (!ring_->ringing()) ring_->start(false);
}

// Also cancels the time-out, so answering, claiming or dismissing a call leaves no timer behind.
void CallCenterController::stopRing() {
  cancelRingTimeout();
  ring_->stop();
}

bool CallCenterController::ringing() const { return ring_->ringing(); }

void CallCenterController::dismissIncoming() {
  stopRing();
  setState({.clearCall = true});
}

// ---- Answer, media, hang-up

void CallCenterController::accept(Result done) {
  if (!done) done = [](std::optional<std::string>) {};
  const auto call = state().currentCall;
  if (!call || call->phase != CallPhase::ringing) {
    done(std::nullopt);
    return;
  }
  stopRing();
  // The existing serial is kept, since answering goes on with the same call. A second press finds
  // the phase at connecting and returns above without another request.
  const std::uint64_t serial = callSerial_;
  setState({.currentCall = call->copyWith({.phase = CallPhase::connecting})});
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  request("accept", {{"call_id", call->callId}}, [weak, serial, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || self->answerEnds(serial, outcome, done, true)) return;
    // Read again after the wait instead of using the copy taken before it. The room address and
    // token of the answer win; those that came with the ringing event fill in whichever is
    // missing.
    const CallCenterCall current = *self->state().currentCall;
    const auto url = memberText(outcome.value, "livekit_url");
    const auto token = memberText(outcome.value, "livekit_token");
    self->setState({.agentStatus = "on_call"});
    self->joinMedia(url ? url : current.mediaUrl, token ? token : current.mediaToken, self->joinResult(serial, done));
  });
}

void CallCenterController::joinMedia(std::optional<std::string> url, std::optional<std::string> token, Result done) {
  if (!url || url->empty() || !token || token->empty()) {
    done(core::translateText("Máy chủ chưa cấu hình LiveKit cho tổng đài"));
    return;
  }
  // Any earlier room is left first, so there is one room at most. The handlers hold weak pointers,
  // because a room may raise events after the controller has gone.
  leaveMedia();
  media_ = std::make_unique<CallMediaRoom>();
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  auto on = [weak](void (CallCenterController::*handler)()) {
    return [weak, handler] {
      if (auto self = weak.lock()) ((*self).*handler)();
    };
  };
  MediaRoomListener listener{on(&CallCenterController::onRemoteJoined), on(&CallCenterController::onRemoteLeft),
                             on(&CallCenterController::onRoomDisconnected)};
  const std::uint64_t serial = callSerial_;
  media_->join(*url, *token, std::move(listener), [weak, serial, done](std::optional<std::string> error) {
    auto self = weak.lock();
    if (!self) return;
    if (error) {
      done(error);
      return;
    }
    if (self->isCurrent(serial)) {
      // Someone may already be in the room when the join completes, so the participants are
      // checked here as well as in onRemoteJoined(). In an empty room an answered call moves from
      // connecting to dialing until the other side appears.
      if (self->media_ && self->media_->hasRemoteParticipants()) {
        self->markConnected();
      } else if (self->state().currentCall->phase == CallPhase::connecting) {
        self->setState({.currentCall = self->state().currentCall->copyWith({.phase = CallPhase::dialing})});
      }
    }
    done(std::nullopt);
  });
}

void CallCenterController::markConnected() {
  const auto call = state().currentCall;
  // Keeps the first answer time: a second participant, or the join check running after
  // onRemoteJoined(), finds inCall and changes nothing. A call in wrap-up is not reopened.
  if (!call || call->phase == CallPhase::inCall || call->phase == CallPhase::wrapUp) return;
  setState({.currentCall = call->copyWith({.phase = CallPhase::inCall, .answeredAt = now()})});
}

void CallCenterController::onRemoteJoined() { markConnected(); }

void CallCenterController::onRemoteLeft() {
  // The call ends only when the last remote participant has left; with two present, the first
  // departure changes nothing.
  if (media_ && media_->hasRemoteParticipants()) return;
  const auto call = state().currentCall;
  if (call && call->phase == CallPhase::inCall) hangUp();
}

void CallCenterController::onRoomDisconnected() {
  const auto call = state().currentCall;
  // Losing the room ends a call at any stage that depends on it. Ringing and wrap-up are left
  // alone, as neither needs a room.
  if (call && (call->phase == CallPhase::inCall || call->phase == CallPhase::dialing ||
               call->phase == CallPhase::connecting)) {
    hangUp();
  }
}

bool CallCenterController::hasMediaRoom() const { return media_ != nullptr; }

void CallCenterController::leaveMedia() {
  // The room goes on a later turn: this may run inside one of its own events.
  if (std::unique_ptr<CallMediaRoom> room = std::move(media_)) {
    // media_ is already empty here, so a nested leaveMedia() raised by this call finds nothing to
    // leave.
    room->leave();
    auto* dropped = room.release();
    // The idle callback does nothing itself. The destroy notify deletes the room, which by then
    // has no other owner.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, dropped,
        [](gpointer data) { delete static_cast<CallMediaRoom*>(data); });
  }
}

void CallCenterController::toggleMute() {
  const auto call = state().currentCall;
  if (!call) return;
  const bool muted = !call->muted;
  setState({.currentCall = call->copyWith({.muted = muted})});
  // The flag is kept even without a room; the microphone gets its opposite, so muted true means
  // enabled false.
  if (media_) media_->setMicrophoneEnabled(!muted);
}

void CallCenterController::hangUp() {
  const auto call = state().currentCall;
  if (!call) return;
  // A ringing call was never joined, so it is only cleared here: no "end" is sent and there is no
  // wrap-up.
  if (call->phase == CallPhase::ringing) {
    dismissIncoming();
    return;
  }
  // Moves to wrap-up without waiting for the server. The id comes from the copy taken above, and a
  // call whose dial has not been answered yet has none, so nothing is sent for it.
  enterWrapUp();
  if (!call->callId.empty()) request("end", {{"call_id", call->callId}}, [](server::Outcome) {});
}

// The room is left even when no call is held, so the microphone does not stay in a room that
// nothing on screen shows.
void CallCenterController::enterWrapUp() {
  const auto call = state().currentCall;
  leaveMedia();
  if (!call) return;
  setState({.agentStatus = "wrap_up", .currentCall = call->copyWith({.phase = CallPhase::wrapUp, .endedAt = now()})});
}

// ---- Wrap-up

void CallCenterController::saveWrapUp(std::optional<std::int64_t> callbackAt, const std::string& disposition,
                                      const std::string& notes, Result done) {
  if (!done) done = [](std::optional<std::string>) {};
  const auto call = state().currentCall;
  if (!call) {
    done(std::nullopt);
    return;
  }
  // Without an id the server has no call to attach the notes to, so the wrap-up closes here only
  // and the result is none.
  if (call->callId.empty()) {
    finishCall();
    done(std::nullopt);
    return;
  }
  Json params = {{"call_id", call->callId}, {"disposition", disposition}, {"notes", notes}};
  if (callbackAt) params["callback_at"] = serverLocalTimeText(*callbackAt);
  if (appointment_) params["appointment"] = *appointment_;
  const std::uint64_t serial = callSerial_;
  std::weak_ptr<CallCenterController> weak = weak_from_this();
  request("end", std::move(params), [weak, serial, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self) return;
    // On failure the call and its appointment stay in place, so the same wrap-up can be sent
    // again.
    if (!outcome.ok()) {
      done(callCenterErrorText(*outcome.failure));
      return;
    }
    // A call that replaced this one meanwhile is not closed with it.
    if (self->isCurrent(serial)) self->finishCall();
    done(std::nullopt);
  });
}

// Clears the call in the state before asking for fresh figures, so the screen does not wait for
// them. Both requests report to no caller; a failed refreshStats() leaves the old figures
// standing.
void CallCenterController::finishCall() {
  appointment_.reset();
  setState({.historyRevision = state().historyRevision + 1, .clearCall = true});
  refreshStats();
  loadBootstrap();
}

void CallCenterController::skipWrapUp() {
  const auto call = state().currentCall;
  // Sent before finishCall() clears the call. Only phone-bridge calls need it, for the reason
  // given in endReplacedWrapUp().
  if (call && call->via && !call->callId.empty()) request("end", {{"call_id", call->callId}}, [](server::Outcome) {});
  finishCall();
}

void CallCenterController::finishPhoneCall() {
  const auto call = state().currentCall;
  if (!call || !call->via || call->phase == CallPhase::wrapUp) return;
  // The end time reported by the phone is kept when there is one, so the time spent before
  // pressing the button is not added; otherwise the call ends now. The server is told later, by
  // saveWrapUp(), skipWrapUp() or the next call.
  setState({.currentCall = call->copyWith({.phase = CallPhase::wrapUp, .endedAt = call->endedAt.value_or(now())})});
}

// ---- The holder

std::shared_ptr<CallCenterController> makeCallCenterController(Ref& ref, CallCenterController::AccessLoad loadAccess) {
  session::AccountSession* session = ref.watch(session::sessionProvider);
  auto controller = std::make_shared<CallCenterController>(ref.scope(), session, std::move(loadAccess));
  // Must follow make_shared, because start() takes weak pointers to the controller. The disposal
  // callback holds a shared_ptr, so the object still exists when dispose() runs, and code that
  // keeps its own pointer afterwards finds a controller that ignores state writes.
  controller->start();
  CallModeController::load(ref.scope());
  DialerSettingsController::load(ref.scope());
  ref.onDispose([controller] { controller->dispose(); });
  return controller;
}

const Holder<std::shared_ptr<CallCenterController>> callCenterControllerProvider{"callCenterControllerProvider"};

}  // namespace qv::calls
