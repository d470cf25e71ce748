#include "app/core/core_day_label.h"

#include "app/core/core_calendar.h"
#include "app/core/core_translate.h"

namespace qv::core {

std::string daySeparatorLabel(std::int64_t epochMs, std::int64_t nowMs) {
  const TimeZone zone = TimeZone::local();
  const CalendarDate day = zone.dateOf(epochMs);
  const CalendarDate today = zone.dateOf(nowMs);
  if (day == today) return translateText("Hôm nay");
  if (day == addDays(today, -1)) return translateText("Hôm qua");
  return dateText(day);
}

}  // namespace qv::core
