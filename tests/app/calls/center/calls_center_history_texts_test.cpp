// What the call-centre section's rows and panels say, from the server's maps: the talk time, day
// headers, a call row's title and lines, a call-back's due badge, the Android device label, the
// appointments badge and a looked-up number's summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/calls/center/calls_center_history_texts.h"
#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"

namespace qv::calls {
namespace {

// A local wall-clock moment as the server would write it, without a zone.
std::string localText(std::int64_t millis) { return core::localTimeText(millis, "%Y-%m-%dT%H:%M:%S"); }

// Moments are built from local calendar dates because the labels are worked out in local time too.
// The expected texts then hold in whatever zone the tests run.
std::int64_t localMoment(core::CalendarDate date, int hour, int minute) {
  return core::TimeZone::local().epochMillisOf({date, {hour, minute}});
}

// Fractions are cut, not rounded: 59.9 reads as 59 seconds and 0.4 as nothing, like zero and
// negative times. Minutes never turn into hours, so 3600 seconds is "60p 00s".
TEST(CallTalkTime, SecondsUnderAMinuteThenMinutesAndTwoDigitSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {{0, ""}, {0.4, ""}, {-3, ""}, {1, "1s"}, {45, "45s"}, {59.9, "59s"},
                        {60, "1p 00s"}, {75, "1p 15s"}, {3600, "60p 00s"}};
  for (const Case& c : cases) EXPECT_EQ(callTalkTimeText(c.seconds), c.text) << c.seconds;
}

TEST(CallDayLabel, TodayYesterdayAndTheWeekdayAcrossMidnight) {
  const core::TimeZone zone = core::TimeZone::local();
  const core::CalendarDate today{2026, 12, 30};  // a Wednesday
  const std::int64_t now = localMoment(today, 10, 0);
  const std::int64_t justAfterMidnight = localMoment(today, 0, 1);
  // Only two minutes before the moment above, and both lie well within 24 hours of now. They still
  // get different labels because the calendar day decides, not the time passed.
  const std::int64_t justBeforeMidnight = localMoment(core::addDays(today, -1), 23, 59);
  const std::int64_t twoDaysAgo = localMoment(core::addDays(today, -2), 12, 0);
  EXPECT_EQ(callDayLabel(callTimeMillis(localText(justAfterMidnight)), now), "Hôm nay");
  EXPECT_EQ(callDayLabel(callTimeMillis(localText(justBeforeMidnight)), now), "Hôm qua");
  // Two days before a Wednesday, so the weekday and date replace the relative words.
  EXPECT_EQ(callDayLabel(twoDaysAgo, now), "Thứ Hai, 28/12");
  // A call without a readable time gets an empty header. callTimeMillis gives nullopt for such a
  // text, so the two work together without a check in between.
  EXPECT_EQ(callDayLabel(std::nullopt, now), "");
  EXPECT_EQ(callTimeMillis(Json("not a time")), std::nullopt);
  (void)zone;
}

TEST(CallLogLook, TitlesLinesAndPiecesOfBothLists) {
  // One id is text and the other a number, yet both are looked up by text, so "2" finds the
  // numeric 2. An unknown id is shown as it stands.
  const Json dispositions = Json::array({{{"id", "answered"}, {"name", "Đã tư vấn"}}, {{"id", 2}, {"name", "Gọi lại sau"}}});
  EXPECT_EQ(dispositionLabel(dispositions, "answered"), "Đã tư vấn");
  EXPECT_EQ(dispositionLabel(dispositions, "2"), "Gọi lại sau");
  EXPECT_EQ(dispositionLabel(dispositions, "wrong_number"), "wrong_number");

  struct Case {
    Json call;
    // Set when the row stands in the list of one number's calls. The title then names the kind of
    // call instead of the customer, the phone is dropped, and the agent's name is added.
    bool single;
    const char* title;
    const char* subtitle;
  };
  const Json missed{{"direction", "inbound"}, {"missed", true}, {"phone", "0901"}, {"customer", {{"name", "An"}}}};
  const Json outbound{{"direction", "outbound"}, {"phone", "0912"}, {"talk_sec", 75}, {"agent", {{"name", "Lan"}}}};
  // A customer's name comes before the phone, which then moves to the second line; without a name
  // the phone is the title and is not repeated. In the last row the text "true" does not count as
  // missed, and a call without a direction reads as outgoing.
  const Case cases[] = {
      {missed, false, "An", "0901 · Nhỡ"},
      {missed, true, "Cuộc gọi nhỡ", "Nhỡ"},
      {outbound, false, "0912", "Gọi đi · 1p 15s"},
      {outbound, true, "Gọi đi", "Gọi đi · 1p 15s · Lan"},
      {Json{{"direction", "inbound"}, {"talk_sec", 59}}, false, "Không rõ số", "Gọi đến · 59s"},
      {Json{{"missed", "true"}, {"phone", nullptr}}, false, "Không rõ số", "Gọi đi"},
  };
  for (const Case& c : cases) {
    const CallLogLook look = callLogLook(c.call, c.single);
    EXPECT_EQ(look.title, c.title) << c.call.dump();
    EXPECT_EQ(look.subtitle, c.subtitle) << c.call.dump();
  }
  EXPECT_TRUE(callLogLook(missed, false).missed);
  EXPECT_TRUE(callLogLook(missed, false).phone == "0901");

  // A SIM call that does not say what it went through is taken as made by way of the computer.
  const CallLogLook viaComputer = callLogLook(Json{{"channel", "phone_sim"}, {"stt_status", "queued"}}, false);
  EXPECT_EQ(viaComputer.simLabel, "SIM");
  EXPECT_EQ(viaComputer.simTooltip, "Gọi bằng điện thoại qua máy tính");
  EXPECT_TRUE(viaComputer.transcribing);
  // The device name and the summary come with outer spaces, which must be gone from the labels.
  const CallLogLook viaAndroid = callLogLook(Json{{"channel", "phone_sim"}, {"via", "android"},
                                                  {"device_name", " Galaxy "}, {"stt_status", "queued"},
                                                  {"summary", " Khách hẹn mai "}, {"recording_url", "/files/x"}},
                                             false);
  EXPECT_EQ(viaAndroid.simLabel, "SIM · Galaxy");
  EXPECT_EQ(viaAndroid.simTooltip, "Gọi bằng SIM trên điện thoại Android · Galaxy");
  EXPECT_FALSE(viaAndroid.transcribing) << "the summary replaces the notice";
  EXPECT_EQ(viaAndroid.summary, "Khách hẹn mai");
  EXPECT_TRUE(viaAndroid.hasRecording);
  // The key alone is not enough: a null address means there is no recording.
  EXPECT_FALSE(callLogLook(Json{{"recording_url", nullptr}}, false).hasRecording);
  EXPECT_EQ(callLogLook(Json{{"started_at", "bad"}}, false).timeText, "");
  const std::int64_t at = localMoment({2026, 12, 30}, 8, 40);
  EXPECT_EQ(callLogLook(Json{{"started_at", localText(at)}}, false).timeText, "08:40");
  // The list of one number's calls adds the date to the time.
  EXPECT_EQ(callLogLook(Json{{"started_at", localText(at)}}, true).timeText, "08:40 30/12");
}

TEST(CallbackLook, TitleLineAndDueBadgeAroundNow) {
  const std::int64_t now = localMoment({2026, 12, 30}, 10, 0);
  // The due times lie 60,000 milliseconds, one minute, on either side of now: 09:59 is overdue and
  // gets the prefix, 10:01 is not and shows only its time.
  const CallbackLook overdue = callbackLook(
      Json{{"phone", "0912"}, {"reason", "Hỏi giá"}, {"customer", {{"name", "Bình"}}}, {"due_at", localText(now - 60'000)}},
      now);
  EXPECT_EQ(overdue.title, "Bình");
  EXPECT_EQ(overdue.line, "0912 · Hỏi giá");
  EXPECT_TRUE(overdue.overdue);
  EXPECT_EQ(overdue.dueText, "Quá hạn · 09:59 30/12");
  const CallbackLook soon = callbackLook(Json{{"phone", "0977"}, {"reason", ""}, {"due_at", localText(now + 60'000)}}, now);
  // Without a customer the phone becomes the title, and with an empty reason the second line has
  // nothing left to say.
  EXPECT_EQ(soon.title, "0977");
  EXPECT_EQ(soon.line, "");
  EXPECT_FALSE(soon.overdue);
  EXPECT_EQ(soon.dueText, "10:01 30/12");
  // An unreadable due time turns the badge off instead of showing the call-back as overdue.
  EXPECT_FALSE(callbackLook(Json{{"phone", "1"}, {"due_at", "later"}}, now).hasDue);
}

TEST(AndroidDeviceLabel, BlankNamesAreLeftOutAndMoreAreCounted) {
  struct Case {
    Json devices;
    const char* label;
  };
  // A device without any name still gets a general label, while a blank name beside a real one is
  // neither shown nor counted. Three names show the first and "+2" for the rest.
  const Case cases[] = {
      {Json::array(), ""},
      {Json::array({Json::object()}), "điện thoại Android"},
      {Json::array({{{"name", "A"}}, {{"name", " "}}}), "A"},
      {Json::array({{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}}), "A (+2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(androidDeviceLabel(c.devices), c.label) << c.devices.dump();
}

// A missing count adds 0, a fraction is cut so that 2.7 gives 2, and an empty answer gives 0.
TEST(AppointmentBadge, OverdueAndTodayTogether) {
  EXPECT_EQ(appointmentBadgeCount(Json{{"overdue", 3}, {"today", 2}}), 5);
  EXPECT_EQ(appointmentBadgeCount(Json{{"today", 2.7}}), 2);
  EXPECT_EQ(appointmentBadgeCount(Json()), 0);
}

TEST(CustomerSummary, AKnownCustomerALeadAndANewNumber) {
  // The answer also carries a lead, whose name must not appear: a customer comes first. The empty
  // district must leave no stray comma in the address.
  const Json known{{"found", true},
                   {"customer", {{"name", "Bình"}, {"company_name", "Bình Minh"}, {"count_order", 4}, {"customer_value", 1250000},
                                 {"email", "b@x.vn"}, {"address", "12 Lý"}, {"district", ""}, {"province", "Hà Nội"},
                                 {"tax_code", "0101"}}},
                   {"lead", {{"name", "Không dùng"}}},
                   {"call_stats", {{"total", 6}, {"last_at", localText(localMoment({2026, 12, 30}, 8, 40))}}}};
  const CustomerSummary customer = customerSummary(known, "0912");
  EXPECT_TRUE(customer.matched);
  EXPECT_EQ(customer.title, "Bình");
  EXPECT_EQ(customer.subtitle, "0912 · Khách hàng · Bình Minh");
  EXPECT_EQ(customer.orders, "4");
  EXPECT_EQ(customer.value, "1.250.000 ₫");
  EXPECT_EQ(customer.calls, "6");
  EXPECT_EQ(customer.lastCall, "30/12");
  // A vector of pairs, so the order of the rows is checked along with their texts.
  const std::vector<std::pair<std::string, std::string>> info{
      {"email", "b@x.vn"}, {"address", "12 Lý, Hà Nội"}, {"tax", "MST 0101"}};
  EXPECT_EQ(customer.info, info);

  const CustomerSummary lead = customerSummary(Json{{"found", true}, {"lead", {{"name", "Chi"}}}}, "0933");
  EXPECT_EQ(lead.subtitle, "0933 · Lead");
  // A dash stands for a value that is not known, as opposed to a zero.
  EXPECT_EQ(lead.value, "—");

  // There are no call_stats here, so the number of calls comes from the length of the calls list.
  const CustomerSummary fresh =
      customerSummary(Json{{"found", false}, {"calls", Json::array({Json::object(), Json::object()})}}, "0977");
  EXPECT_FALSE(fresh.matched);
  EXPECT_EQ(fresh.title, "Số mới");
  EXPECT_EQ(fresh.subtitle, "0977 · Chưa có trong hệ thống");
  EXPECT_EQ(fresh.orders, "0");
  EXPECT_EQ(fresh.value, "—");
  EXPECT_EQ(fresh.calls, "2");
  EXPECT_EQ(fresh.lastCall, "—");
  EXPECT_TRUE(fresh.info.empty());
  // A null answer, which is what a blank phone's lookup gives, reads as a new number.
  EXPECT_EQ(customerSummary(Json(nullptr), "1").title, "Số mới");
}

}  // namespace
}  // namespace qv::calls
