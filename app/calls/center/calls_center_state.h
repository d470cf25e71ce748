// The call-centre client's state: the one call the agent is busy with and what the bootstrap
// told of the agent, both immutable and replaced whole on every change, and the small rules the
// controller and the call cards share. No widgets, no server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

using core::CallPhase;

// Times are epoch milliseconds of the process clock.
struct CallCenterCall {
  std::string callId;  // empty until the server has given one
  std::string direction = "outbound";  // "inbound" or "outbound"
  std::string phone;
  std::optional<std::string> name;
  std::optional<Json> crmCard;  // a map
  CallPhase phase = CallPhase::connecting;
  std::optional<std::int64_t> answeredAt;
  std::optional<std::int64_t> endedAt;
  bool muted = false;
  std::optional<std::string> mediaUrl;
  std::optional<std::string> mediaToken;
  int ringTimeoutSec = 25;
  std::optional<std::string> via;  // "pc" or "android" through the phone bridge, none on the trunk
  std::optional<std::string> deviceName;
  std::optional<std::string> dialStatus;  // "sent", "launch_failed", "dialing", "ended"
  std::optional<std::int64_t> dialStartedAt;
  std::optional<int> talkSeconds;
  std::optional<bool> answered;
  bool recording = false;

  // What copyWith may change; an absent value keeps the field, so none of them can be cleared.
  struct Changes {
    std::optional<CallPhase> phase = std::nullopt;
    std::optional<std::int64_t> answeredAt = std::nullopt;
    std::optional<std::int64_t> endedAt = std::nullopt;
    std::optional<bool> muted = std::nullopt;
    std::optional<std::string> deviceName = std::nullopt;
    std::optional<std::string> dialStatus = std::nullopt;
    std::optional<int> talkSeconds = std::nullopt;
    std::optional<bool> answered = std::nullopt;
    std::optional<bool> recording = std::nullopt;
  };
  CallCenterCall copyWith(const Changes& changes) const;

  // The trimmed name when not blank, else the phone when not empty, else "Khách hàng" (translated).
  std::string displayName() const;

  bool operator==(const CallCenterCall&) const = default;
};

struct CallCenterState {
  bool loaded = false;
  bool enabled = false;
  Json permissions = Json::object();  // "module", "can_receive", ...
  std::string agentStatus = "offline";
  Json statsToday = Json::object();
  Json dispositions = Json::array();  // maps {"id", "name"}
  std::optional<CallCenterCall> currentCall;
  std::optional<std::string> error;
  int historyRevision = 0;
  Json androidDevices = Json::array();  // maps with "name"

  // A given value replaces its field, an absent one keeps it; clearCall and clearError win over
  // a given call or error.
  struct Changes {
    std::optional<bool> loaded = std::nullopt;
    std::optional<bool> enabled = std::nullopt;
    std::optional<Json> permissions = std::nullopt;
    std::optional<std::string> agentStatus = std::nullopt;
    std::optional<Json> statsToday = std::nullopt;
    std::optional<Json> dispositions = std::nullopt;
    std::optional<CallCenterCall> currentCall = std::nullopt;
    std::optional<std::string> error = std::nullopt;
    std::optional<int> historyRevision = std::nullopt;
    std::optional<Json> androidDevices = std::nullopt;
    bool clearCall = false;
    bool clearError = false;
  };
  CallCenterState copyWith(const Changes& changes) const;

  bool operator==(const CallCenterState&) const = default;
};

// One per account scope: what the call-centre views and the rail watch.
inline const StateHolder<CallCenterState> callCenterProvider{"callCenterProvider", CallCenterState{}};

// The permissions hold "module": true.
bool moduleEnabled(const CallCenterState& state);

// A current call that is not in its wrap-up.
bool hasCallInProgress(const CallCenterState& state);

// The text with every character that is not a decimal digit removed.
std::string digitsOnly(const std::string& text);

// mm:ss below an hour, h:mm:ss from an hour on (65 gives "01:05", 3725 gives "1:02:05");
// a negative duration counts as 0.
std::string formatCallClock(std::int64_t seconds);

// The map entries of a list, in order; none, a non-list and the other entries give nothing.
Json mapListOf(const Json& value);

// A value's text form: a text as it is, a whole number in digits, null as "", else its JSON.
std::string textForm(const Json& value);

// The member's text form, or none when it is absent or null.
std::optional<std::string> memberText(const Json& map, const char* key);

}  // namespace qv::calls
