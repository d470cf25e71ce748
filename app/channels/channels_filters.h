// Which channels the list shows and how a channel's state reads: the filter rule over status,
// platform and words, and the three status pills as texts and colours.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// A colour the screens paint with: a fixed one (hex "#RRGGBB") or one of the palette's.
// A pill's or tile's colour by its meaning; the screens take it from the palette (success green,
// danger red, warning amber, the AI violet).
struct ChannelColour {
  enum class Role { accent, mutedText, success, danger, warning, ai };
  Role role = Role::accent;
  bool operator==(const ChannelColour&) const = default;
};

struct ChannelPill {
  std::string text;  // translated
  ChannelColour colour;
  bool operator==(const ChannelPill&) const = default;
};

// Activity, link and AI, in this order.
std::vector<ChannelPill> channelStatusPills(const Json& channel);

struct ChannelFilters {
  std::string status = "all";  // "all", "active", "ai" or "attention"
  std::optional<std::string> platform;
  std::string search;
  bool operator==(const ChannelFilters&) const = default;
};
// The three filter holders of the account, together.
extern const Holder<ChannelFilters> channelFiltersProvider;

// True when the channel passes the status, the platform and every word of the search (found in
// its name and platform id, case and diacritics ignored).
bool channelMatchesFilters(const Json& channel, const ChannelFilters& filters);

// A flag of a server map: only an exact true counts.
bool channelFlag(const Json& map, const char* key);
// The map elements of the array at key (none when it is missing or no array).
std::vector<Json> mapsIn(const Json& map, const char* key);
// The same elements looked at in place, in order, until visit returns false (a list of 10,000
// channels is not copied to be counted or filtered).
void forEachMapIn(const Json& map, const char* key, const std::function<bool(const Json&)>& visit);

}  // namespace qv::channels
