#include "app/security/security_pin_rules.h"

#include <glib.h>

#include <regex>

#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"

namespace qv::security {
namespace {

GDateTime* localTime(std::int64_t epochMillis) {
  return g_date_time_new_from_unix_local(epochMillis / 1000);
}

std::string twoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

bool isWeakPin(const std::string& pin) {
  static const std::regex repeated("^(\\d)\\1+$");
  if (std::regex_match(pin, repeated)) return true;
  if (pin.empty()) return false;
  return std::string("0123456789").find(pin) != std::string::npos ||
         std::string("9876543210").find(pin) != std::string::npos;
}

std::string wrongPinMessage(int left) {
  if (left < 1) return "";
  // Built from pieces around the number.
  return "Mã PIN không đúng · còn " + std::to_string(left) + " lần thử";
}

std::string lockWaitText(std::int64_t remainingMs) {
  const std::int64_t seconds = remainingMs / 1000;
  std::string amount;
  if (seconds < 60) {
    amount = std::to_string(seconds) + " giây";
  } else {
    amount = std::to_string(seconds / 60) + ":" + twoDigits(static_cast<int>(seconds % 60));
  }
  return "Nhập sai nhiều lần — thử lại sau " + amount;
}

std::string setupWaitText(std::int64_t remainingMs) {
  return "Sai nhiều lần — thử lại sau " + std::to_string(remainingMs / 1000) + " giây.";
}

core::LoginTimeSlot timeSlotForHour(int hour) {
  if (hour >= 5 && hour <= 10) return core::LoginTimeSlot::morning;
  if (hour == 11 || hour == 12) return core::LoginTimeSlot::noon;
  if (hour >= 13 && hour <= 17) return core::LoginTimeSlot::afternoon;
  if (hour >= 18 && hour <= 21) return core::LoginTimeSlot::evening;
  return core::LoginTimeSlot::lateNight;
}

std::string lockClockText(std::int64_t epochMillis) {
  GDateTime* t = localTime(epochMillis);
  std::string text = twoDigits(g_date_time_get_hour(t)) + ":" + twoDigits(g_date_time_get_minute(t));
  g_date_time_unref(t);
  return text;
}

std::string lockDateText(std::int64_t epochMillis) {
  core::initializeDateFormatting();
  const core::DateSymbols& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  GDateTime* t = localTime(epochMillis);
  const int weekday = g_date_time_get_day_of_week(t) - 1;  // Monday first
  std::string text = symbols.weekdays[static_cast<std::size_t>(weekday)] + ", " +
                     std::to_string(g_date_time_get_day_of_month(t)) + " " +
                     symbols.months[static_cast<std::size_t>(g_date_time_get_month(t) - 1)];
  g_date_time_unref(t);
  // First letter upper-cased, whatever its script.
  if (!text.empty()) {
    const gunichar first = g_utf8_get_char(text.c_str());
    const char* rest = g_utf8_next_char(text.c_str());
    char buf[8];
    const int n = g_unichar_to_utf8(g_unichar_toupper(first), buf);
    text = std::string(buf, static_cast<std::size_t>(n)) + rest;
  }
  return text;
}

int localHour(std::int64_t epochMillis) {
  GDateTime* t = localTime(epochMillis);
  const int hour = g_date_time_get_hour(t);
  g_date_time_unref(t);
  return hour;
}

int localYear(std::int64_t epochMillis) {
  GDateTime* t = localTime(epochMillis);
  const int year = g_date_time_get_year(t);
  g_date_time_unref(t);
  return year;
}

}  // namespace qv::security
