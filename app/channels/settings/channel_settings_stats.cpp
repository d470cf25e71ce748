#include "app/channels/settings/channel_settings_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/channels/channels_list.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

double numberIn(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_number() ? it->get<double>() : 0;
}

Json statsMember(const Json& map, const char* key) {
  if (!map.is_object()) return Json();
  const auto it = map.find(key);
  return it == map.end() ? Json() : *it;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& statsPeriods() {
  static const std::vector<std::pair<std::string, std::string>> periods{
      {"7d", core::translateText("7 ngày")},
      {"30d", core::translateText("30 ngày")},
      {"90d", core::translateText("90 ngày")},
      {"all", core::translateText("Tất cả")},
  };
  return periods;
}

std::string statsNumberText(const Json& value) {
  if (!value.is_number()) return "0";
  if (value.is_number_integer()) return value.dump();
  const double number = value.get<double>();
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<long long>(number));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

ChannelStatsView readChannelStats(const Json& data) {
  ChannelStatsView view;
  const Json overview = statsMember(data, "overview");
  view.totalIn = statsNumberText(statsMember(overview, "total_in"));
  view.totalOut = statsNumberText(statsMember(overview, "total_out"));
  view.customers = statsNumberText(statsMember(overview, "unique_customers"));
  view.replyRate = statsNumberText(statsMember(overview, "reply_rate")) + "%";
  const Json days = statsMember(data, "series_daily");
  if (days.is_array()) {
    for (const Json& day : days) {
      if (!day.is_object()) continue;
      view.days.push_back({jsonTextForm(day.value("date", Json())), numberIn(day, "in"), numberIn(day, "out")});
    }
  }
  const Json staff = statsMember(data, "per_staff");
  if (staff.is_array()) {
    for (const Json& person : staff) {
      if (!person.is_object()) continue;
      StatsStaff row;
      row.name = jsonTextForm(person.value("name", Json()));
      const std::string avatar = jsonText(person, "avatar");
      if (avatar.rfind("http", 0) == 0) row.avatarUrl = avatar;
      std::vector<std::string> parts;
      // Both shown as they are.
      if (person.value("is_assigned", Json()) == true) parts.emplace_back("Phụ trách kênh");
      if (const auto active = channelTimeText(person.value("last_active_at", Json()))) {
        parts.push_back("Hoạt động " + *active);
      }
      for (const std::string& part : parts) row.second += (row.second.empty() ? "" : " · ") + part;
      row.sent = statsNumberText(person.value("msgs_sent", Json())) + " tin";
      row.served = core::translateText("{p} khách", {{"p", statsNumberText(person.value("customers_served", Json()))}});
      view.staff.push_back(std::move(row));
    }
  }
  return view;
}

double statsPeak(const std::vector<StatsDay>& days) {
  double peak = 1;
  for (const StatsDay& day : days) peak = std::max({peak, day.in, day.out});
  return peak;
}

double statsBarHeight(double value, double peak) { return value / peak * 130 + 4; }

std::string statsDayTooltip(const StatsDay& day) {
  return core::translateText("{p}: {p2} đến · {p3} đi",
                             {{"p", day.date}, {"p2", statsNumberText(Json(day.in))}, {"p3", statsNumberText(Json(day.out))}});
}

}  // namespace qv::channels
