// The local time of a moment as the screens show it: slots, clock and long date in both languages.
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/core/core_clock_text.h"
#include "app/core/core_language.h"

namespace qv::core {
namespace {

std::int64_t localMillis(int year, int month, int day, int hour, int minute) {
  GDateTime* t = g_date_time_new_local(year, month, day, hour, minute, 0);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000 + 999;  // the milliseconds never round up
  g_date_time_unref(t);
  return ms;
}

TEST(ClockTextTest, EveryHourHasItsSlot) {
  struct Range {
    int first, last;
    LoginTimeSlot slot;
  } ranges[] = {{0, 4, LoginTimeSlot::lateNight}, {5, 10, LoginTimeSlot::morning}, {11, 12, LoginTimeSlot::noon},
                {13, 17, LoginTimeSlot::afternoon}, {18, 21, LoginTimeSlot::evening}, {22, 23, LoginTimeSlot::lateNight}};
  for (const Range& r : ranges) {
    for (int hour = r.first; hour <= r.last; ++hour) EXPECT_EQ(timeSlotForHour(hour), r.slot) << hour;
  }
}

TEST(ClockTextTest, AMomentReadsInLocalTime) {
  struct Case {
    int year, month, day, hour, minute;
    const char* clock;
    const char* vi;
    const char* en;
  } cases[] = {
      {2026, 3, 10, 9, 5, "09:05", "Thứ Ba, 10 tháng 3", "Tuesday, 10 March"},
      {2026, 12, 31, 23, 59, "23:59", "Thứ Năm, 31 tháng 12", "Thursday, 31 December"},
      {2027, 1, 3, 0, 0, "00:00", "Chủ Nhật, 3 tháng 1", "Sunday, 3 January"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    const std::int64_t ms = localMillis(c.year, c.month, c.day, c.hour, c.minute);
    EXPECT_EQ(clockText(ms), c.clock);
    EXPECT_EQ(localMinute(ms), (LocalMinute{c.hour, c.minute}));
    EXPECT_EQ(localHour(ms), c.hour);
    EXPECT_EQ(localYear(ms), c.year);
    applyAppLanguage("vi");
    EXPECT_EQ(longDateText(ms), c.vi);
    applyAppLanguage("en");
    EXPECT_EQ(longDateText(ms), c.en);
    applyAppLanguage("vi");
  }
}

// The local zone is kept between readings: a new TZ must still be read in, and its end too.
TEST(ClockTextTest, AMomentFollowsAChangeOfTheLocalZone) {
  const char* old = g_getenv("TZ");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const std::int64_t noonUtc = std::int64_t{1'781'870'400} * 1000;  // 2026-06-19 12:00 UTC
  struct Case {
    const char* zone;
    const char* clock;
  } cases[] = {{"UTC", "12:00"}, {"Asia/Ho_Chi_Minh", "19:00"}, {"America/New_York", "08:00"}, {"UTC", "12:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    g_setenv("TZ", c.zone, true);
    EXPECT_EQ(clockText(noonUtc), c.clock);
  }
  g_unsetenv("TZ");
  GDateTime* t = g_date_time_new_from_unix_local(noonUtc / 1000);
  EXPECT_EQ(localHour(noonUtc), g_date_time_get_hour(t));
  g_date_time_unref(t);
  if (saved) g_setenv("TZ", saved->c_str(), true);
}

}  // namespace
}  // namespace qv::core
