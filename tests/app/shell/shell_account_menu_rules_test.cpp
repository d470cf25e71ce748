// The pure rules of the account menu and the attendance card: display name, subtitle and its
// tooltip, which saved accounts count as other accounts, and the card's text and colour.
#include <glib.h>
#include <gtest/gtest.h>

#include "app/shell/shell_account_menu.h"
#include "app/shell/shell_attendance.h"

namespace qv::shell {
namespace {

using core::StoredSession;

// Fills in the four fields that these rules are checked against and leaves the rest of the session
// at its defaults.
StoredSession account(const std::string& base, const std::string& id, const std::string& name,
                      const std::string& email) {
  StoredSession s;
  s.baseUrl = base;
  s.userId = id;
  s.name = name;
  s.email = email;
  return s;
}

TEST(AccountMenuRulesTest, NameSubtitleAndTooltipFallBackInTurn) {
  struct Case {
    StoredSession account;
    const char* name;
    const char* subtitle;
    const char* tooltip;
  } cases[] = {
      {account("https://chat.example.vn/", "1", "Lan", "lan@example.vn"), "Lan", "lan@example.vn",
       "lan@example.vn · chat.example.vn"},
      {account("https://chat.example.vn/", "1", "", "lan@example.vn"), "lan@example.vn", "chat.example.vn",
       "lan@example.vn · chat.example.vn"},
      {account("http://10.0.0.5:8080/", "1", "Lan", ""), "Lan", "10.0.0.5:8080", "10.0.0.5:8080"},
      {account("https://chat.example.vn/", "1", "lan@example.vn", "lan@example.vn"), "lan@example.vn",
       "chat.example.vn", "lan@example.vn · chat.example.vn"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::accountDisplayName(c.account), c.name);
    EXPECT_EQ(accountSubtitle(c.account), c.subtitle) << c.name;
    EXPECT_EQ(accountSubtitleTooltip(c.account), c.tooltip) << c.name;
  }
}

// An account is identified by server and user id together. The renamed "Lan (cũ)" is dropped
// because both match, while "Lan ở B" stays: its id is also 1, but on another server. Comparing
// names or ids alone would get one of the two wrong.
TEST(AccountMenuRulesTest, TheCurrentAccountIsTheSameUserOnTheSameServer) {
  const StoredSession current = account("https://a.example/", "1", "Lan", "lan@a");
  const std::vector<StoredSession> saved = {
      account("https://b.example/", "2", "Minh", "minh@b"),
      account("https://a.example/", "1", "Lan (cũ)", "lan@a"),  // the current one, renamed
      account("https://b.example/", "1", "Lan ở B", "lan@b"),   // same id, another server
      account("https://a.example/", "3", "Hoa", "hoa@a"),
  };
  std::vector<std::string> names;
  for (const auto& other : otherAccounts(saved, current)) names.push_back(other.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Minh", "Lan ở B", "Hoa"})) << "saved order kept";
  EXPECT_TRUE(otherAccounts({current}, current).empty());
}

// Builds the instant from local time, because an answer such as "08:20" is a wall-clock time
// without a zone. The expected durations then hold in whatever time zone the tests run. The day is
// fixed, and GLib's seconds are turned into milliseconds.
std::int64_t localMillis(int hour, int minute, int second = 0) {
  GDateTime* t = g_date_time_new_local(2026, 3, 10, hour, minute, second);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return ms;
}

// There is no line unless has_profile is the boolean true; the text "true" does not count.
// Lateness is cut to whole minutes: 20.7 shows as 20p in amber, 0.5 as no lateness in green, and
// the text "5" is still read as 5. The time worked appears while there is no check-out and at
// least one full minute has passed: 08:20 to 10:45 gives "2g25", 09:00 to 09:00:59 gives nothing.
// A check-in later than now or one that is not a time is shown as it came, without a duration.
TEST(AccountMenuRulesTest, TheAttendanceLineFollowsTheAnswerAndTheClock) {
  const ui::AppColor amber = ui::AppColor::fromHex("#D97706");
  const ui::AppColor green = ui::AppColor::fromHex("#16A34A");
  struct Case {
    const char* answer;
    std::int64_t now;
    std::optional<AttendanceLine> line;
  } cases[] = {
      {R"({"has_profile": false, "check_in": "08:00"})", localMillis(9, 0), std::nullopt},
      {R"({"check_in": "08:00"})", localMillis(9, 0), std::nullopt},
      {R"({"has_profile": "true", "check_in": "08:00"})", localMillis(9, 0), std::nullopt},
      {R"({"has_profile": true})", localMillis(9, 0), AttendanceLine{"Chưa chấm công hôm nay", amber}},
      {R"({"has_profile": true, "check_in": null})", localMillis(9, 0), AttendanceLine{"Chưa chấm công hôm nay", amber}},
      {R"({"has_profile": true, "check_in": "08:02", "late_minutes": 0, "check_out": "17:31"})", localMillis(18, 0),
       AttendanceLine{"Vào 08:02 · Ra 17:31", green}},
      {R"({"has_profile": true, "check_in": "08:20", "late_minutes": 20})", localMillis(10, 45),
       AttendanceLine{"Vào 08:20 (muộn 20p) · 2g25", amber}},
      {R"({"has_profile": true, "check_in": "08:20", "late_minutes": 20.7, "check_out": "12:00"})", localMillis(13, 0),
       AttendanceLine{"Vào 08:20 (muộn 20p) · Ra 12:00", amber}},
      {R"({"has_profile": true, "check_in": "08:00", "late_minutes": 0.5})", localMillis(10, 5),
       AttendanceLine{"Vào 08:00 · 2g05", green}},
      {R"({"has_profile": true, "check_in": "09:00"})", localMillis(9, 45), AttendanceLine{"Vào 09:00 · 0g45", green}},
      {R"({"has_profile": true, "check_in": "09:00"})", localMillis(9, 0, 59), AttendanceLine{"Vào 09:00", green}},
      {R"({"has_profile": true, "check_in": "09:00"})", localMillis(9, 1), AttendanceLine{"Vào 09:00 · 0g01", green}},
      {R"({"has_profile": true, "check_in": "11:00"})", localMillis(9, 0), AttendanceLine{"Vào 11:00", green}},
      {R"({"has_profile": true, "check_in": "sáng"})", localMillis(9, 0), AttendanceLine{"Vào sáng", green}},
      {R"({"has_profile": true, "check_in": "08:xx", "late_minutes": "5"})", localMillis(9, 0),
       AttendanceLine{"Vào 08:xx (muộn 5p)", amber}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attendanceLine(Json::parse(c.answer), c.now), c.line) << c.answer;
  }
  // No answer at all and an answer that is not an object both give no line, the same result as an
  // account without a profile.
  EXPECT_EQ(attendanceLine(std::nullopt, localMillis(9, 0)), std::nullopt);
  EXPECT_EQ(attendanceLine(Json::array(), localMillis(9, 0)), std::nullopt);
}

}  // namespace
}  // namespace qv::shell
