// The wrap-up's rules: the outcomes offered, the call-back choices, the length of the call in
// the header, and the outcome a phone-bridge report turns to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/calls/center/calls_center_state.h"
#include "app/core/core_calendar.h"

namespace qv::calls {

// The bootstrap's dispositions, or, when it gave none, "answered" ("Đã xử lý"), "callback"
// ("Hẹn gọi lại") and "no_answer" ("Không nghe máy"); names as they are, never translated.
Json wrapUpDispositions(const CallCenterState& state);

struct CallbackChoice {
  std::string label;  // translated
  std::int64_t at;    // epoch milliseconds
  bool operator==(const CallbackChoice&) const = default;
};
// "1 giờ nữa" (now + 1 h), "Chiều nay" (today 15:00, only before 15:00, while it lies ahead),
// "Sáng mai" (tomorrow 09:00), in the zone's local time.
std::vector<CallbackChoice> callbackChoices(std::int64_t nowMillis, const core::TimeZone& zone);

// The header's length: a trunk call's talk ("{inMinutes} phút {p} giây", else "Không kết nối
// được"); a phone call's reported talk, or for "pc" the time since the dial ("khoảng ..."), else
// "Chưa có báo cáo từ điện thoại".
std::string wrapUpDurationText(const CallCenterCall& call);

// The outcome a phone-bridge call's panel starts with: "no_answer" when the phone reported it
// unanswered, else "answered".
std::string initialOutcome(const CallCenterCall& call);
// The outcome after a new value of the call: "no_answer" once when the first report says
// unanswered while "answered" is chosen; anything the agent picked stays.
std::string outcomeAfterReport(const CallCenterCall& previous, const CallCenterCall& next, const std::string& chosen);

}  // namespace qv::calls
