// What the statistics tab shows of an answer: the four figures, the days of the chart with their
// bar heights and tooltips, and the rows per staff member.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::channels {

// The periods in order: (key, label translated).
const std::vector<std::pair<std::string, std::string>>& statsPeriods();

struct StatsDay {
  std::string date;
  double in = 0;
  double out = 0;
};

struct StatsStaff {
  std::string name;
  std::optional<std::string> avatarUrl;  // only an http(s) address
  std::string second;                    // "Phụ trách kênh", "Hoạt động HH:mm dd/MM", joined by " · "
  std::string sent;                      // "{n} tin"
  std::string served;                    // "{n} khách"
};

struct ChannelStatsView {
  std::string totalIn, totalOut, customers, replyRate;  // a missing figure is 0; the rate ends in "%"
  std::vector<StatsDay> days;
  std::vector<StatsStaff> staff;
};

ChannelStatsView readChannelStats(const Json& data);

// The largest "in" or "out" of the days, at least 1.
double statsPeak(const std::vector<StatsDay>& days);
// A bar's height in px: value / peak * 130 + 4.
double statsBarHeight(double value, double peak);
// "{date}: {in} đến · {out} đi".
std::string statsDayTooltip(const StatsDay& day);
// A figure as the tiles show it: whole numbers without a decimal point.
std::string statsNumberText(const Json& value);

}  // namespace qv::channels
