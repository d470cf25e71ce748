// What the call panels say about a call: the caller's sub-line and the status line of a trunk
// call and of a phone-bridge call, with the tone each is painted in.
#pragma once

#include <cstdint>
#include <string>

#include "app/calls/center/calls_center_state.h"

namespace qv::calls {

// accent, muted and danger follow the theme; success is the status green, alert the status red.
enum class StatusTone { accent, muted, success, danger, alert };

struct StatusLine {
  std::string text;
  StatusTone tone = StatusTone::muted;
  bool operator==(const StatusLine&) const = default;
};

// The phone (when the shown name is not the phone), the CRM card's order count + " đơn hàng", or
// "Khách mới" for a card without a customer, joined by " · ".
std::string callerSubLine(const CallCenterCall& call);

// The trunk panel's line at nowMillis (the talk clock counts from answeredAt).
StatusLine trunkStatusLine(const CallCenterCall& call, std::int64_t nowMillis);

// The paired phone's name, trimmed, else "điện thoại Android".
std::string bridgeDeviceLabel(const CallCenterCall& call);
// "Qua máy tính" or "SIM · " + the device label.
std::string bridgeRouteChip(const CallCenterCall& call);
// The bridge panel's line at nowMillis (the "pc" clock counts from dialStartedAt).
StatusLine bridgeStatusLine(const CallCenterCall& call, std::int64_t nowMillis);

}  // namespace qv::calls
