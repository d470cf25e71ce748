#include "app/signin/signin_greeting.h"

#include <glib.h>

#include <cstdio>

#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"

namespace qv::signin {
namespace {

using core::ChatWallpaper;
using core::translateText;

// The local date-time of a moment; the caller unrefs it.
GDateTime* localTime(std::int64_t epochMillis) {
  GDateTime* utc = g_date_time_new_from_unix_utc(epochMillis / 1000);
  GDateTime* local = g_date_time_to_local(utc);
  g_date_time_unref(utc);
  return local;
}

}  // namespace

LoginTimeSlot slotForHour(int hour) {
  if (hour >= 5 && hour <= 10) return LoginTimeSlot::morning;
  if (hour >= 11 && hour <= 12) return LoginTimeSlot::noon;
  if (hour >= 13 && hour <= 17) return LoginTimeSlot::afternoon;
  if (hour >= 18 && hour <= 21) return LoginTimeSlot::evening;
  return LoginTimeSlot::lateNight;
}

LoginGreeting greetingForSlot(LoginTimeSlot slot) {
  switch (slot) {
    case LoginTimeSlot::morning:
      return {slot, translateText("Chào buổi sáng"), ChatWallpaper::suong};
    case LoginTimeSlot::noon:
      return {slot, translateText("Buổi trưa vui vẻ"), ChatWallpaper::lua};
    case LoginTimeSlot::afternoon:
      return {slot, translateText("Chào buổi chiều"), ChatWallpaper::lua};
    case LoginTimeSlot::evening:
      return {slot, translateText("Chào buổi tối"), ChatWallpaper::sen};
    case LoginTimeSlot::lateNight:
      break;
  }
  return {LoginTimeSlot::lateNight, translateText("Khuya rồi, nghỉ sớm nhé"), ChatWallpaper::dem};
}

LoginGreeting loginGreeting(std::int64_t epochMillis) {
  return greetingForSlot(slotForHour(localMinute(epochMillis).hour));
}

std::string wallpaperLabel(ChatWallpaper wallpaper) {
  switch (wallpaper) {
    case ChatWallpaper::none:
      return translateText("Không");
    case ChatWallpaper::suong:
      return translateText("Sương");
    case ChatWallpaper::lua:
      return translateText("Lụa");
    case ChatWallpaper::sen:
      return translateText("Sen");
    case ChatWallpaper::dem:
      break;
  }
  return translateText("Đêm");
}

LocalMinute localMinute(std::int64_t epochMillis) {
  GDateTime* t = localTime(epochMillis);
  LocalMinute m{g_date_time_get_hour(t), g_date_time_get_minute(t)};
  g_date_time_unref(t);
  return m;
}

std::string clockText(std::int64_t epochMillis) {
  const LocalMinute m = localMinute(epochMillis);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", m.hour % 100, m.minute % 100);
  return text;
}

std::string dateText(std::int64_t epochMillis) {
  core::initializeDateFormatting();
  const auto& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  GDateTime* t = localTime(epochMillis);
  const int weekday = g_date_time_get_day_of_week(t);  // 1 = Monday
  const int day = g_date_time_get_day_of_month(t);
  const int month = g_date_time_get_month(t);
  g_date_time_unref(t);
  std::string text = symbols.weekdays[static_cast<std::size_t>(weekday - 1)] + ", " + std::to_string(day) + " " +
                     symbols.months[static_cast<std::size_t>(month - 1)];
  // Upper-case the first character, whatever its byte length.
  gchar* first = g_utf8_substring(text.c_str(), 0, 1);
  gchar* upper = g_utf8_strup(first, -1);
  std::string out = std::string(upper) + text.substr(std::string(first).size());
  g_free(upper);
  g_free(first);
  return out;
}

int localYear(std::int64_t epochMillis) {
  GDateTime* t = localTime(epochMillis);
  const int year = g_date_time_get_year(t);
  g_date_time_unref(t);
  return year;
}

}  // namespace qv::signin
