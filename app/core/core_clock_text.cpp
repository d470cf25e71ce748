/*
 * Formats moments for display by first taking them apart in the local zone. The clock, hour, year
 * and long date go through TimeZone::local, while localTimeText uses the C library's own local
 * time and strftime. Day and month names come from the symbol table of the current interface
 * language.
 */
#include "app/core/core_clock_text.h"

#include <ctime>

#include <glib.h>

#include <cstdio>

#include "app/core/core_calendar.h"
#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"

namespace qv::core {
namespace {

// The local date and time of a moment.
CalendarDateTime localTime(std::int64_t epochMillis) { return TimeZone::local().localDateTimeOf(epochMillis); }

}  // namespace

std::string minutesLengthText(std::int64_t minutes) {
  if (minutes < 60) return translateText("{n} phút", {{"n", std::to_string(minutes)}});
  // 135 minutes give 2 and 15; exactly 60 takes this longer form with 0 minutes.
  return translateText("{h} giờ {m} phút", {{"h", std::to_string(minutes / 60)}, {"m", std::to_string(minutes % 60)}});
}

LoginTimeSlot timeSlotForHour(int hour) {
  if (hour >= 5 && hour <= 10) return LoginTimeSlot::morning;
  if (hour >= 11 && hour <= 12) return LoginTimeSlot::noon;
  if (hour >= 13 && hour <= 17) return LoginTimeSlot::afternoon;
  if (hour >= 18 && hour <= 21) return LoginTimeSlot::evening;
  // Hours 22, 23 and 0 to 4 end up here, as this slot runs over midnight.
  return LoginTimeSlot::lateNight;
}

LocalMinute localMinute(std::int64_t epochMillis) {
  const CalendarDateTime t = localTime(epochMillis);
  return LocalMinute{t.time.hour, t.time.minute};
}

int localHour(std::int64_t epochMillis) { return localMinute(epochMillis).hour; }

int localYear(std::int64_t epochMillis) { return localTime(epochMillis).date.year; }

std::string clockText(std::int64_t epochMillis) {
  const LocalMinute m = localMinute(epochMillis);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", m.hour % 100, m.minute % 100);
  return text;
}

std::string localTimeText(std::int64_t epochMillis, const char* format) {
  const auto seconds = static_cast<std::time_t>(epochMillis / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // strftime returns 0 when the result does not fit in the 64 bytes, and the caller then gets an
  // empty string.
  const std::size_t written = std::strftime(text, sizeof text, format, &local);
  return std::string(text, written);
}

std::string longDateText(std::int64_t epochMillis) {
  const DateSymbols& symbols = dateSymbolsFor(currentLanguageCode());
  const CalendarDate date = localTime(epochMillis).date;
  const int weekday = weekdayOf(date);  // 1 = Monday
  const int day = date.day;
  const int month = date.month;
  // Both tables start at index 0 while weekday and month start at 1; the weekdays run Monday
  // first, as weekdayOf counts.
  const std::string text = symbols.weekdays[static_cast<std::size_t>(weekday - 1)] + ", " + std::to_string(day) +
                           " " + symbols.months[static_cast<std::size_t>(month - 1)];
  // Upper-case the first character, whatever its byte length.
  const gunichar first = g_utf8_get_char(text.c_str());
  // g_unichar_to_utf8 writes at most 6 bytes and no terminator, so the length has to be passed on.
  char upper[8];
  const int n = g_unichar_to_utf8(g_unichar_toupper(first), upper);
  return std::string(upper, static_cast<std::size_t>(n)) + g_utf8_next_char(text.c_str());
}

}  // namespace qv::core
