// The call-centre state's rules without a server: the copy rules of the state and the call, the
// shown name, the call clock, the helpers that read server answers, the failure texts and the
// server-zone time of a call-back.
#include <gtest/gtest.h>

#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_errors.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_wrap_up.h"

namespace qv::calls {
namespace {

// The shared starting point: a call with a name and a phone but no answer time, so a test can see
// which fields a copy changes and which it carries over.
CallCenterCall ringingCall() {
  CallCenterCall call;
  call.callId = "7";
  call.direction = "inbound";
  call.phone = "0901234567";
  call.name = "An";
  call.phase = CallPhase::ringing;
  return call;
}

TEST(CallCenterStateCopy, GivenValuesReplaceAbsentOnesKeepAndTheClearFlagsWin) {
  CallCenterState state;
  state.error = "lỗi cũ";
  state.currentCall = ringingCall();
  EXPECT_EQ(state.copyWith({}), state);
  // An empty optional means "not given", the same as leaving the field out; that is why dropping
  // the error or the call needs a flag of its own.
  EXPECT_EQ(state.copyWith({.error = std::nullopt}).error, "lỗi cũ") << "none keeps the error";
  // A value and its clear flag are passed together here, and the flag has to win whatever the
  // value is.
  EXPECT_FALSE(state.copyWith({.currentCall = ringingCall(), .clearCall = true}).currentCall.has_value());
  EXPECT_FALSE(state.copyWith({.error = "mới", .clearError = true}).error.has_value());
  const CallCenterState next = state.copyWith({.agentStatus = "ringing", .historyRevision = 3});
  EXPECT_EQ(next.agentStatus, "ringing");
  EXPECT_EQ(next.historyRevision, 3);
  // The copy names only the status and the revision, so the ringing call has to come through
  // unchanged.
  EXPECT_EQ(next.currentCall, state.currentCall);
  // An empty array is a given value, unlike an empty optional: it replaces the list.
  EXPECT_EQ(state.copyWith({.dispositions = Json::array()}).dispositions, Json::array());
}

// A call's copy has no clear flags in use here: a field that was set, such as answeredAt, can be
// replaced but survives an empty optional.
TEST(CallCenterCallCopy, ChangesOnlyWhatItMayAndNeverClears) {
  CallCenterCall call = ringingCall();
  call.deviceName = "Pixel";
  const CallCenterCall next = call.copyWith({.phase = CallPhase::inCall, .answeredAt = 1000, .muted = true});
  EXPECT_EQ(next.phase, CallPhase::inCall);
  EXPECT_EQ(next.answeredAt, 1000);
  EXPECT_TRUE(next.muted);
  EXPECT_EQ(next.deviceName, "Pixel");
  EXPECT_EQ(next.callId, "7");
  EXPECT_EQ(next.copyWith({.answeredAt = std::nullopt}).answeredAt, 1000);
}

TEST(CallCenterCallName, NameThenPhoneThenTheCustomerWord) {
  struct Case {
    std::optional<std::string> name;
    std::string phone;
    std::string shown;
  };
  // Blanks are trimmed before the name is judged: "  An " shows as "An", while "   " counts as no
  // name and falls through to the phone, and with an empty phone to the general word.
  const Case cases[] = {
      {"  An ", "0901", "An"}, {"   ", "0901", "0901"}, {std::nullopt, "0901", "0901"},
      {" ", "", "Khách hàng"}, {std::nullopt, "", "Khách hàng"},
  };
  for (const Case& c : cases) {
    CallCenterCall call;
    call.name = c.name;
    call.phone = c.phone;
    EXPECT_EQ(call.displayName(), c.shown) << c.name.value_or("(none)") << " / " << c.phone;
  }
}

TEST(CallCenterHelpers, ClockDigitsMapsAndTheCallInProgress) {
  // Hours appear only from 3600 seconds on and are not padded: 3599 is 59:59, and 3725 = 3600 + 2
  // × 60 + 5 is 1:02:05. A negative length, as from clocks that disagree, is held at 00:00.
  const std::pair<std::int64_t, const char*> clocks[] = {
      {0, "00:00"}, {65, "01:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {3900, "1:05:00"}, {-4, "00:00"},
  };
  for (const auto& [seconds, text] : clocks) EXPECT_EQ(formatCallClock(seconds), text) << seconds;

  // The two literals join to 84901234567: only the signs and blanks go, and the 84 is neither
  // dropped nor turned into a 0.
  EXPECT_EQ(digitsOnly("+84 (90) 123-45.67"), "8490123456" "7");
  // Whatever is not an array gives an empty array, even a single object, and inside an array the
  // items that are not objects are left out. Callers can therefore loop over a server answer
  // without testing its shape.
  EXPECT_EQ(mapListOf(nullptr), Json::array());
  EXPECT_EQ(mapListOf(Json{{"a", 1}}), Json::array());
  EXPECT_EQ(mapListOf(Json::parse(R"([1, {"id": "a"}, "x"])")), Json::parse(R"([{"id": "a"}])"));

  CallCenterState state;
  EXPECT_FALSE(hasCallInProgress(state));
  state.currentCall = ringingCall();
  EXPECT_TRUE(hasCallInProgress(state));
  // Wrap-up keeps currentCall set, so having a call is not enough: the phase has to be looked at
  // too.
  state.currentCall->phase = CallPhase::wrapUp;
  EXPECT_FALSE(hasCallInProgress(state));
}

TEST(CallCenterErrorText, HttpFailuresByTheirStatusAndOtherFailuresByTheirText) {
  // A bad response that carries nothing but its status, since the status alone picks the text.
  const auto http = [](int status) {
    HttpError error{HttpErrorKind::BadResponse, HttpErrorCause::None, "Bad response"};
    error.response = HttpResponse{};
    error.response->status = status;
    return server::Failure{error};
  };
  struct Case {
    server::Failure failure;
    std::string text;
  };
  // 401 and 403 share a text, 404 has its own, and the 5xx cases put their number into theirs.
  // Another status, such as 400, reads like a lost connection. A StateFailure follows the same
  // table only when it has a status; an ApiFailure keeps the server's text even with its 422.
  const Case cases[] = {
      {http(401), "Phiên đăng nhập hết hạn hoặc không có quyền."},
      {http(403), "Phiên đăng nhập hết hạn hoặc không có quyền."},
      {http(404), "Máy chủ chưa có API tổng đài cho Quorvel — cần cập nhật backend."},
      {http(500), "Máy chủ tổng đài đang lỗi (500). Thử lại sau ít phút."},
      {http(503), "Máy chủ tổng đài đang lỗi (503). Thử lại sau ít phút."},
      {http(400), "Không kết nối được máy chủ tổng đài."},
      {server::Failure{HttpError{HttpErrorKind::Connection, HttpErrorCause::Socket, "refused"}},
       "Không kết nối được máy chủ tổng đài."},
      // An HTTP failure as it comes from the worker: its text and status.
      {server::StateFailure{"Bad response", 502}, "Máy chủ tổng đài đang lỗi (502). Thử lại sau ít phút."},
      {server::StateFailure{"Đang có cuộc gọi khác"}, "Đang có cuộc gọi khác"},
      {server::ApiFailure{"Số không hợp lệ", 422}, "Số không hợp lệ"},
      {server::NetworkFailure{"Không có mạng"}, "Không có mạng"},
  };
  for (const Case& c : cases) EXPECT_EQ(callCenterErrorText(c.failure), c.text) << c.text;
  // A bare string is accepted as well, and its "Bad state: " prefix is cut off before it is shown.
  EXPECT_EQ(callCenterErrorText(std::string("Bad state: Đang có cuộc gọi khác")), "Đang có cuộc gọi khác");
}

TEST(CallCenterCallbackTime, IsWrittenAsTheServersWallClock) {
  // 2026-12-31T02:00:00Z is 09:00 at +07:00.
  EXPECT_EQ(serverLocalTimeText(1798682400000), "2026-12-31T09:00:00.000");
  // The milliseconds are kept and written with three digits, so 123 ms end in .123 where a whole
  // second ends in .000.
  EXPECT_EQ(serverLocalTimeText(1798682400123), "2026-12-31T09:00:00.123");
  // 17:30 UTC is already the next day there.
  EXPECT_EQ(serverLocalTimeText(1798651800000), "2026-12-31T00:30:00.000");
}

// The choices are worked out in the user's zone but sent in the server's. Tokyo's 09:00 tomorrow
// is 00:00Z, which is 07:00 at +07:00, so the same label sends two hours less than it does in Ho
// Chi Minh City.
TEST(CallCenterWrapUp, CallBackChoicesInTheLocalZoneAndWrittenInTheServers) {
  struct Case {
    const char* zone;
    std::int64_t now;
    std::vector<std::string> labels;
    std::string tomorrowMorning;  // "Sáng mai" as sent
  };
  // 2026-12-30T03:00Z: 10:00 in Ho Chi Minh City, 12:00 in Tokyo; 09:00Z: 16:00 and 18:00.
  const Case cases[] = {
      {"Asia/Ho_Chi_Minh", 1798599600000, {"1 giờ nữa", "Chiều nay", "Sáng mai"}, "2026-12-31T09:00:00.000"},
      {"Asia/Tokyo", 1798599600000, {"1 giờ nữa", "Chiều nay", "Sáng mai"}, "2026-12-31T07:00:00.000"},
      {"Asia/Ho_Chi_Minh", 1798621200000, {"1 giờ nữa", "Sáng mai"}, "2026-12-31T09:00:00.000"},
  };
  // "Chiều nay" is offered at 10:00 and at 12:00 but no longer at 16:00, so the third case has two
  // choices; front() and back() hold for both lengths.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.now));
    const auto choices = callbackChoices(c.now, core::TimeZone::named(c.zone));
    std::vector<std::string> labels;
    for (const auto& choice : choices) labels.push_back(choice.label);
    EXPECT_EQ(labels, c.labels);
    // One hour is added to the instant itself, so no zone plays a part in the first choice.
    EXPECT_EQ(choices.front().at, c.now + 3'600'000);
    EXPECT_EQ(serverLocalTimeText(choices.back().at), c.tomorrowMorning);
  }
  // The last day of a month rolls over.
  const auto newYear = callbackChoices(1798707600000, core::TimeZone::named("Asia/Ho_Chi_Minh"));  // 31/12 09:00Z
  EXPECT_EQ(serverLocalTimeText(newYear.back().at), "2027-01-01T09:00:00.000");
}

TEST(CallCenterWrapUp, OutcomesLengthsAndThePhoneBridgeRule) {
  CallCenterState state;
  const Json fixed = wrapUpDispositions(state);
  // With no dispositions from the server there are three fixed outcomes; a list from the server
  // replaces them whole instead of being added to them.
  ASSERT_EQ(fixed.size(), 3u);
  EXPECT_EQ(fixed[0], Json({{"id", "answered"}, {"name", "Đã xử lý"}}));
  EXPECT_EQ(fixed[2]["id"], "no_answer");
  state.dispositions = Json::parse(R"([{"id": 1, "name": "Đã tư vấn"}])");
  EXPECT_EQ(wrapUpDispositions(state), state.dispositions);

  CallCenterCall trunk;
  // Without an answer time a trunk call counts as never connected.
  EXPECT_EQ(wrapUpDurationText(trunk), "Không kết nối được");
  trunk.answeredAt = 10'000;
  trunk.endedAt = 15'400;
  // 15,400 − 10,000 = 5,400 ms, shown as 5 seconds.
  EXPECT_EQ(wrapUpDurationText(trunk), "0 phút 5 giây");
  CallCenterCall bridge;
  bridge.via = "android";
  EXPECT_EQ(wrapUpDurationText(bridge), "Chưa có báo cáo từ điện thoại");
  bridge.via = "pc";
  // A start of 0 is a set value, not a missing one: 65,000 − 0 ms gives 1 minute 5 seconds, marked
  // "khoảng" because it runs from the dialling and not from the answer.
  bridge.dialStartedAt = 0;
  bridge.endedAt = 65'000;
  EXPECT_EQ(wrapUpDurationText(bridge), "khoảng 1 phút 5 giây");
  // Reported talk time wins over the estimate: 125 = 2 × 60 + 5.
  bridge.talkSeconds = 125;
  EXPECT_EQ(wrapUpDurationText(bridge), "2 phút 5 giây");
  // Zero is a report too and means nobody answered, which differs from having no report at all.
  bridge.talkSeconds = 0;
  EXPECT_EQ(wrapUpDurationText(bridge), "Không nghe máy");

  // Both copies keep talkSeconds at 0, so the outcomes below can differ only through the answered
  // flag: unset starts at "answered", false at "no_answer".
  CallCenterCall before = bridge;
  before.answered.reset();
  CallCenterCall unanswered = bridge;
  unanswered.answered = false;
  EXPECT_EQ(initialOutcome(before), "answered");
  EXPECT_EQ(initialOutcome(unanswered), "no_answer");
  // The report that the call went unanswered moves the preset outcome, but an outcome such as
  // "callback" that the user has picked is kept.
  EXPECT_EQ(outcomeAfterReport(before, unanswered, "answered"), "no_answer");
  EXPECT_EQ(outcomeAfterReport(before, unanswered, "callback"), "callback");
  // The earlier state already said unanswered, so nothing new is reported and a later choice of
  // "answered" stands.
  EXPECT_EQ(outcomeAfterReport(unanswered, unanswered, "answered"), "answered") << "only once";
}

}  // namespace
}  // namespace qv::calls
