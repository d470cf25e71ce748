// The local time of a moment as the screens show it: slots, clock and long date in both languages.
#include <glib.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qv::core
