/*
 * Turns one channel's server map into what the list paints and decides on: its status pills, and
 * whether it passes the chosen filters. Flags are read through channelFlag, so a missing or oddly
 * typed one counts as off and does not raise an error. The array walk below also serves the list
 * code, which hands each channel it visits to channelMatchesFilters.
 */
#include "app/channels/channels_filters.h"

#include "app/channels/channels_state.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

const ChannelColour kMuted{ChannelColour::Role::mutedText};
const ChannelColour kAccent{ChannelColour::Role::accent};

}  // namespace

// Elements that are not maps are skipped without ending the walk, and a missing key acts like an
// empty array. The reference given to visit points into map, so copy the item to keep it longer.
void forEachMapIn(const Json& map, const char* key, const std::function<bool(const Json&)>& visit) {
  if (!map.is_object()) return;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_array()) return;
  for (const Json& item : *it) {
    if (item.is_object() && !visit(item)) return;
  }
}

std::vector<Json> mapsIn(const Json& map, const char* key) {
  std::vector<Json> maps;
  forEachMapIn(map, key, [&](const Json& item) {
    maps.push_back(item);
    return true;
  });
  return maps;
}

// The type is tested before get, so the number 1 or the text "true" reads as off.
bool channelFlag(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

// Each of the three branches adds exactly one pill, so the result has three entries even for an
// empty map: "Đã tắt", "Mất kết nối", "AI tắt".
std::vector<ChannelPill> channelStatusPills(const Json& channel) {
  std::vector<ChannelPill> pills;
  if (channelFlag(channel, "is_active")) {
    pills.push_back({core::translateText("Đang hoạt động"), ChannelColour{ChannelColour::Role::success}});
  } else {
    pills.push_back({core::translateText("Đã tắt"), kMuted});
  }
  // A lost link outranks the connected flag the server may still report beside it.
  if (channelFlag(channel, "needs_relink")) {
    pills.push_back({core::translateText("Cần liên kết lại"), ChannelColour{ChannelColour::Role::danger}});
  } else if (channelFlag(channel, "is_connected")) {
    pills.push_back({core::translateText("Đã kết nối"), kAccent});
  } else {
    pills.push_back({core::translateText("Mất kết nối"), ChannelColour{ChannelColour::Role::warning}});
  }
  if (channelFlag(channel, "ai_enabled")) {
    pills.push_back({core::translateText("AI bật"), ChannelColour{ChannelColour::Role::ai}});
  } else {
    pills.push_back({core::translateText("AI tắt"), kMuted});
  }
  return pills;
}

const Holder<ChannelFilters> channelFiltersProvider{"channelFiltersProvider", [](Ref& ref) {
  return ChannelFilters{ref.watch(channelStatusFilterProvider), ref.watch(channelPlatformFilterProvider),
                        ref.watch(channelSearchProvider)};
}};

// The conditions add up: a channel must pass every one that is set. A status without a test here,
// such as "all", excludes nothing.
bool channelMatchesFilters(const Json& channel, const ChannelFilters& filters) {
  if (filters.status == "active" && !channelFlag(channel, "is_active")) return false;
  if (filters.status == "ai" && !channelFlag(channel, "ai_enabled")) return false;
  if (filters.status == "attention" && !channelFlag(channel, "needs_attention")) return false;
  if (filters.platform && jsonText(channel, "type") != *filters.platform) return false;
  const std::string query = core::trimmedText(filters.search);
  if (query.empty()) return true;
  const Json none;
  // The key is checked first because indexing a const map with a missing key is undefined. Both
  // branches are const references, so nothing is copied.
  const Json& id = channel.is_object() && channel.contains("platform_id") ? channel["platform_id"] : none;
  // The space keeps the name's end and the id's start from fusing into one word. Words may match
  // in either part: "lan 123" finds a channel named "Lan" with id 123.
  return core::matchesAllWords(jsonText(channel, "name") + " " + jsonTextForm(id), query);
}

}  // namespace qv::channels
