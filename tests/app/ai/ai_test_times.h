// Local times for the AI tests, made the way the client reads them (the machine's time zone).
#pragma once

#include <glib.h>

#include <cstdint>

namespace qv::ai::test {

inline std::int64_t localMillis(int year, int month, int day, int hour, int minute) {
  GTimeZone* zone = g_time_zone_new_local();
  GDateTime* moment = g_date_time_new(zone, year, month, day, hour, minute, 0);
  const std::int64_t millis = g_date_time_to_unix(moment) * 1000;
  g_date_time_unref(moment);
  g_time_zone_unref(zone);
  return millis;
}

// 1 March 2026, 10:00 local: the day the tests read '/usage' on.
inline const std::int64_t kFirstOfMarch = localMillis(2026, 3, 1, 10, 0);

}  // namespace qv::ai::test
