/*
 * Works out the outcomes, call-back times and length text of a finished call, keeping no state
 * between calls. A call without via is timed by its own answer and end stamps, one with via by the
 * talk seconds reported for it. initialOutcome gives the first choice, and outcomeAfterReport may
 * then correct it by comparing the old and new value of the call.
 */
#include "app/calls/center/calls_center_wrap_up.h"

#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

// The text with "{inMinutes}" and "{p}" filled from a length in milliseconds.
std::string minutesAndSeconds(const char* text, std::int64_t ms) {
  // A negative span counts as zero. 125000 ms gives 125 s, shown as 2 minutes and 5 seconds.
  const std::int64_t seconds = ms < 0 ? 0 : ms / 1000;
  return core::translateText(text, {{"inMinutes", std::to_string(seconds / 60)}, {"p", std::to_string(seconds % 60)}});
}

}  // namespace

Json wrapUpDispositions(const CallCenterState& state) {
  if (state.dispositions.is_array() && !state.dispositions.empty()) return state.dispositions;
  return Json::array({{{"id", "answered"}, {"name", "Đã xử lý"}},
                      {{"id", "callback"}, {"name", "Hẹn gọi lại"}},
                      {{"id", "no_answer"}, {"name", "Không nghe máy"}}});
}

std::vector<CallbackChoice> callbackChoices(std::int64_t nowMillis, const core::TimeZone& zone) {
  const core::CalendarDate today = zone.dateOf(nowMillis);
  std::vector<CallbackChoice> choices{{core::translateText("1 giờ nữa"), nowMillis + kHourMs}};
  const std::int64_t afternoon = zone.epochMillisOf({today, {15, 0}});
  // Offered only while it lies ahead: a call-back in the past would be due at once.
  if (nowMillis < afternoon) choices.push_back({core::translateText("Chiều nay"), afternoon});
  // Built from the next calendar date instead of adding 24 hours, so it stays 09:00 local time
  // when the clocks change.
  choices.push_back({core::translateText("Sáng mai"), zone.epochMillisOf({core::addDays(today, 1), {9, 0}})});
  return choices;
}

std::string wrapUpDurationText(const CallCenterCall& call) {
  if (!call.via) {
    if (call.answeredAt && call.endedAt) {
      return minutesAndSeconds("{inMinutes} phút {p} giây", *call.endedAt - *call.answeredAt);
    }
    return core::translateText("Không kết nối được");
  }
  if (!call.talkSeconds) {
    // Dial to end also counts the ringing, hence the "khoảng" (about) in the text.
    if (*call.via == "pc" && call.dialStartedAt && call.endedAt) {
      return minutesAndSeconds("khoảng {inMinutes} phút {p} giây", *call.endedAt - *call.dialStartedAt);
    }
    return core::translateText("Chưa có báo cáo từ điện thoại");
  }
  if (*call.talkSeconds < 1) return core::translateText("Không nghe máy");
  return std::to_string(*call.talkSeconds / 60) + " phút " + std::to_string(*call.talkSeconds % 60) + " giây";
}

std::string initialOutcome(const CallCenterCall& call) {
  // A missing report is not equal to false, so a phone call nobody has reported on yet starts as
  // "answered".
  return call.via && call.answered == false ? "no_answer" : "answered";
}

std::string outcomeAfterReport(const CallCenterCall& previous, const CallCenterCall& next, const std::string& chosen) {
  // Needs a previous value without a report, so an "answered" picked after the phone said false is
  // not turned back.
  if (!previous.answered && next.answered == false && chosen == "answered") return "no_answer";
  return chosen;
}

}  // namespace qv::calls
