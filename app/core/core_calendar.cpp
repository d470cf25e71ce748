/*
 * Turns civil dates into a count of days since 1970-01-01 and back, so that day steps, day
 * differences and weekdays become integer arithmetic on that count. Month shifts work the same way
 * on a count of months. TimeZone joins these dates to moments in epoch milliseconds through GLib,
 * and the process's local zone is kept in one mutex-guarded static that its callers share. The
 * date helpers expect fields in range and do not check them.
 */
#include "app/core/core_calendar.h"

#include <glib.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/clock/platform_clock.h"

namespace qv::core {
namespace {

// Days since 1970-01-01 of a civil date, and back (the era-based civil calendar algorithms).
std::int64_t daysFromCivil(CalendarDate d) {
  // The year is counted from March, which puts the leap day last: January and February belong to
  // the year before. For 1970-01-01, y is 1969, era 4, yoe 369, mp 10 and doy 306, so doe is
  // 135080 and the result 584388 + 135080 - 719468 = 0.
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365. On an era's last day, doe
  // 146096, they give 145999 / 365 = 399, where a plain division would give 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  return kLengths[(month - 1) % 12];
}

int weekdayOf(CalendarDate date) {
  // 1970-01-01 was a Thursday (4).
  const std::int64_t days = daysFromCivil(date);
  // The doubled remainder keeps days before 1970 non-negative: day 0 gives 3 + 1 = 4, and day -1
  // gives 6, then 9 % 7 + 1 = 3, a Wednesday.
  return static_cast<int>(((days % 7 + 7) % 7 + 3) % 7) + 1;
}

CalendarDate addDays(CalendarDate date, int days) { return civilFromDays(daysFromCivil(date) + days); }

int daysBetween(CalendarDate from, CalendarDate to) {
  return static_cast<int>(daysFromCivil(to) - daysFromCivil(from));
}

CalendarDate firstOfMonth(CalendarDate date) { return {date.year, date.month, 1}; }

CalendarDate lastOfMonth(CalendarDate date) { return {date.year, date.month, daysInMonth(date.year, date.month)}; }

CalendarDate firstOfMonthShifted(CalendarDate date, int months) {
  // Months counted from year 0: January 2024 less one is 24287, which splits into year 2023 and
  // remainder 11, so December.
  const int index = date.year * 12 + (date.month - 1) + months;
  const int year = index >= 0 ? index / 12 : (index - 11) / 12;
  return {year, index - year * 12 + 1, 1};
}

std::optional<std::int64_t> isoTimeMillis(const std::string& text) {
  GTimeZone* local = g_time_zone_new_local();
  GDateTime* moment = g_date_time_new_from_iso8601(text.c_str(), local);
  g_time_zone_unref(local);
  if (!moment) return std::nullopt;
  const std::int64_t millis = g_date_time_to_unix(moment) * 1000 + g_date_time_get_microsecond(moment) / 1000;
  g_date_time_unref(moment);
  return millis;
}

std::string dayMonthText(CalendarDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d", date.day % 100, date.month % 100);
  return text;
}

std::string dateText(CalendarDate date) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day % 100, date.month % 100, date.year % 10000);
  return text;
}

// ---------------------------------------------------------------------------------------------

TimeZone::TimeZone(GTimeZone* zone) : zone_(zone, g_time_zone_unref) {}

// Kept while TZ stays the same, as GLib means to keep it: with TZ unset GLib reads the zone's file
// again on each call, which a list row's clock and day checks would pay on every bind.
TimeZone TimeZone::local() {
  static std::mutex lock;
  static std::optional<TimeZone> kept;
  static std::optional<std::string> keptFor;
  const std::lock_guard<std::mutex> held(lock);
  const char* tz = g_getenv("TZ");
  // An unset TZ stays distinct from an empty one, so a switch between them also reloads the zone.
  std::optional<std::string> now = tz ? std::optional<std::string>(tz) : std::nullopt;
  if (!kept || now != keptFor) {
    kept = TimeZone(g_time_zone_new_local());
    keptFor = std::move(now);
  }
  // The copy shares ownership of the zone, so it stays valid when a later TZ change replaces the
  // kept one.
  return *kept;
}

TimeZone TimeZone::named(const std::string& identifier) {
  GTimeZone* zone = g_time_zone_new_identifier(identifier.c_str());
  if (zone == nullptr) throw std::invalid_argument("unknown time zone: " + identifier);
  return TimeZone(zone);
}

CalendarDateTime TimeZone::localDateTimeOf(std::int64_t epochMillis) const {
  // Floor to whole seconds, also before 1970.
  const std::int64_t seconds = epochMillis >= 0 ? epochMillis / 1000 : -((-epochMillis + 999) / 1000);
  // At -1 ms the second is -1, which is still 31 December 1969 in UTC; a plain division would give
  // 0 and the wrong day.
  GDateTime* utc = g_date_time_new_from_unix_utc(seconds);
  GDateTime* t = g_date_time_to_timezone(utc, zone_.get());
  g_date_time_unref(utc);
  const CalendarDateTime local{{g_date_time_get_year(t), g_date_time_get_month(t), g_date_time_get_day_of_month(t)},
                              {g_date_time_get_hour(t), g_date_time_get_minute(t)}};
  g_date_time_unref(t);
  return local;
}

std::int64_t TimeZone::epochMillisOf(CalendarDateTime local) const {
  GDateTime* t = g_date_time_new(zone_.get(), local.date.year, local.date.month, local.date.day, local.time.hour,
                                 local.time.minute, 0);
  // GLib gives null for fields that name no date, such as 30 February.
  if (t == nullptr) throw std::invalid_argument("not a local date-time: " + dateText(local.date));
  const std::int64_t millis = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return millis;
}

CalendarDate TimeZone::today() const { return dateOf(qv::nowMillis()); }

}  // namespace qv::core
