#include "app/core/core_day_label.h"

#include <glib.h>

#include <cstdio>
#include <tuple>

#include "app/core/core_translate.h"

namespace qv::core {
namespace {

using LocalDate = std::tuple<int, int, int>;

LocalDate localDateOf(GDateTime* time) {
  return {g_date_time_get_year(time), g_date_time_get_month(time), g_date_time_get_day_of_month(time)};
}

GDateTime* localAt(std::int64_t epochMs) {
  const std::int64_t seconds = epochMs >= 0 ? epochMs / 1000 : -((-epochMs + 999) / 1000);
  return g_date_time_new_from_unix_local(seconds);
}

}  // namespace

std::string daySeparatorLabel(std::int64_t epochMs, std::int64_t nowMs) {
  g_autoptr(GDateTime) when = localAt(epochMs);
  g_autoptr(GDateTime) now = localAt(nowMs);
  const LocalDate day = localDateOf(when);
  if (day == localDateOf(now)) return translateText("Hôm nay");
  // Noon of today, one calendar day back: never lands on the wrong date across a clock change.
  g_autoptr(GDateTime) noon = g_date_time_new_local(g_date_time_get_year(now), g_date_time_get_month(now),
                                                    g_date_time_get_day_of_month(now), 12, 0, 0);
  g_autoptr(GDateTime) yesterday = g_date_time_add_days(noon, -1);
  if (day == localDateOf(yesterday)) return translateText("Hôm qua");
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", std::get<2>(day), std::get<1>(day), std::get<0>(day));
  return text;
}

}  // namespace qv::core
