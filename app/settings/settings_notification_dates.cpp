/*
 * Writes epoch times as text in the local time zone and the interface language; the day label
 * handles the two nearest days itself and leaves other days to the pattern formatter.
 */
#include "app/settings/settings_notification_dates.h"

#include <cstdio>

#include "app/core/core_calendar.h"
#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"

namespace qv::settings {

namespace {

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

std::string notificationDayLabel(std::int64_t epochMs, std::int64_t nowMs) {
  const core::TimeZone zone = core::TimeZone::local();
  const core::CalendarDate day = zone.dateOf(epochMs);
  // Counts calendar days, not elapsed hours: 23:50 seen at 00:10 is one day ago after only 20
  // minutes. A later day gives neither 0 nor 1 and is written out as a date.
  const int daysAgo = core::daysBetween(day, zone.dateOf(nowMs));
  if (daysAgo == 0) return core::translateText("Hôm nay");
  if (daysAgo == 1) return core::translateText("Hôm qua");
  return formatNotificationTime(epochMs, "EEEE, dd/MM");
}

std::string formatNotificationTime(std::int64_t epochMs, const std::string& pattern) {
  const core::CalendarDateTime local = core::TimeZone::local().localDateTimeOf(epochMs);
  const core::DateSymbols& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  const struct {
    const char* token;
    std::string text;
  } tokens[] = {
      {"EEEE", symbols.weekdays[static_cast<std::size_t>(core::weekdayOf(local.date) - 1)]},
      {"yyyy", std::to_string(local.date.year)},
      {"dd", twoDigits(local.date.day)},
      {"MM", twoDigits(local.date.month)},
      {"HH", twoDigits(local.time.hour)},
      {"mm", twoDigits(local.time.minute)},
  };
  std::string out;
  // Tries the tokens at each position, with case mattering, so MM is the month and mm the minute.
  // For 5 March "dd/MM" gives "05/03": the slash matches no token and is copied.
  for (std::size_t i = 0; i < pattern.size();) {
    bool matched = false;
    for (const auto& token : tokens) {
      const std::string_view name(token.token);
      if (pattern.compare(i, name.size(), name) == 0) {
        out += token.text;
        i += name.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += pattern[i++];
  }
  return out;
}

}  // namespace qv::settings
