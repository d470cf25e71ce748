#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/core_calendar.h"

namespace qv::core {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

TEST(CalendarTest, MonthLengthsFollowTheLeapYearRule) {
  struct Case {
    int year, month, days;
  };
  for (const Case& c : {Case{2021, 2, 28}, Case{2024, 2, 29}, Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2024, 4, 30},
                        Case{2024, 12, 31}, Case{2023, 1, 31}}) {
    EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

TEST(CalendarTest, StepsByDaysAndMonthsAcrossBoundaries) {
  EXPECT_EQ(weekdayOf({2021, 2, 1}), 1);   // Monday
  EXPECT_EQ(weekdayOf({2024, 3, 31}), 7);  // Sunday
  EXPECT_EQ(weekdayOf({1969, 12, 31}), 3);
  EXPECT_EQ(addDays({2024, 2, 28}, 1), (CalendarDate{2024, 2, 29}));
  EXPECT_EQ(addDays({2023, 12, 31}, 1), (CalendarDate{2024, 1, 1}));
  EXPECT_EQ(addDays({2024, 3, 1}, -1), (CalendarDate{2024, 2, 29}));
  EXPECT_EQ(daysBetween({2024, 1, 1}, {2025, 1, 1}), 366);
  EXPECT_EQ(firstOfMonthShifted({2024, 1, 20}, -1), (CalendarDate{2023, 12, 1}));
  EXPECT_EQ(firstOfMonthShifted({2024, 12, 5}, 1), (CalendarDate{2025, 1, 1}));
  EXPECT_EQ(lastOfMonth({2024, 2, 10}), (CalendarDate{2024, 2, 29}));
}

TEST(CalendarTest, DayStartsAcrossADaylightSavingChangeAreCalendarDays) {
  const TimeZone berlin = TimeZone::named("Europe/Berlin");
  // Clocks went forward on 31 March 2024: that day is 23 hours long.
  EXPECT_EQ(berlin.startOfDay({2024, 4, 1}) - berlin.startOfDay({2024, 3, 31}), 23 * kHourMs);
  EXPECT_EQ(berlin.startOfDay({2024, 10, 28}) - berlin.startOfDay({2024, 10, 27}), 25 * kHourMs);
  for (CalendarDate day{2024, 3, 29}; day < CalendarDate{2024, 4, 3}; day = addDays(day, 1)) {
    EXPECT_EQ(berlin.dateOf(berlin.startOfDay(day)), day) << dateText(day);
  }
  EXPECT_THROW(TimeZone::named("Nowhere/Atlantis"), std::invalid_argument);
}

}  // namespace
}  // namespace qv::core
