// Calendar arithmetic on civil dates, and the bridge between moments and local dates in a time
// zone. Day steps, "today" and day columns go through these, never through n x 24 hours, so a
// daylight-saving change never shows a wrong day.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct _GTimeZone GTimeZone;

namespace qv::core {

// A day of the proleptic Gregorian calendar; month 1 .. 12, day 1 .. the month's length.
struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  auto operator<=>(const CalendarDate&) const = default;
};

// Hour 0 .. 23 and minute 0 .. 59 of a day.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  auto operator<=>(const TimeOfDay&) const = default;
};

// A local date and time of day (seconds 0).
struct CalendarDateTime {
  CalendarDate date;
  TimeOfDay time;
  auto operator<=>(const CalendarDateTime&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// Monday 1 .. Sunday 7.
int weekdayOf(CalendarDate date);
// The date n days later (earlier for n < 0), by the calendar.
CalendarDate addDays(CalendarDate date, int days);
// Days from one date to another (negative when to is earlier).
int daysBetween(CalendarDate from, CalendarDate to);
CalendarDate firstOfMonth(CalendarDate date);
CalendarDate lastOfMonth(CalendarDate date);
// The 1st of the month months away from date's month (January - 1 is December of the year before).
CalendarDate firstOfMonthShifted(CalendarDate date, int months);

// An ISO-8601 date-time in epoch milliseconds: one with a zone designator in that zone, one
// without in local time; none for text that is no readable date-time.
std::optional<std::int64_t> isoTimeMillis(const std::string& text);

// "dd/MM" and "dd/MM/yyyy".
std::string dayMonthText(CalendarDate date);
std::string dateText(CalendarDate date);

// A time zone: the process's local one (follows TZ) or one named by its identifier.
class TimeZone {
 public:
  static TimeZone local();
  // Throws std::invalid_argument for an identifier the system does not know.
  static TimeZone named(const std::string& identifier);

  // The local date and time of a moment (epoch milliseconds).
  CalendarDateTime localDateTimeOf(std::int64_t epochMillis) const;
  CalendarDate dateOf(std::int64_t epochMillis) const { return localDateTimeOf(epochMillis).date; }
  // The moment of a local date-time; a time skipped by a daylight-saving change moves forward.
  std::int64_t epochMillisOf(CalendarDateTime local) const;
  // The moment a local day begins (the left edge of its day column).
  std::int64_t startOfDay(CalendarDate date) const { return epochMillisOf({date, {}}); }
  // The current local date, from the process clock.
  CalendarDate today() const;

 private:
  explicit TimeZone(GTimeZone* zone);
  std::shared_ptr<GTimeZone> zone_;
};

}  // namespace qv::core
