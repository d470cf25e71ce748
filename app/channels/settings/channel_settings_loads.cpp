#include "app/channels/settings/channel_settings_loads.h"

#include "app/channels/channels_cached_read.h"

namespace qv::channels {

namespace {

Json mapOrEmpty(const Json& answer) { return answer.is_object() ? answer : Json::object(); }

}  // namespace

std::string channelStatsKey(const std::string& channelId, const std::string& period) {
  return channelId + "|" + period;
}

const HolderFamily<ChannelDetailLoad> channelDetailProvider{
    "channelDetailProvider",
    [](Ref& ref, const std::string& id) {
      return cachedChannelRead<Json>(ref, channelDetailProvider(id), "channels.detail|" + id, "detail",
                                     {.params = Json{{"id", id}}, .minRefreshMs = -1}, mapOrEmpty);
    },
    WhenUnheard::stop};

const HolderFamily<ChannelDetailLoad> channelStatsProvider{
    "channelStatsProvider",
    [](Ref& ref, const std::string& key) {
      const auto bar = key.rfind('|');
      const std::string id = bar == std::string::npos ? key : key.substr(0, bar);
      const std::string period = bar == std::string::npos ? std::string("7d") : key.substr(bar + 1);
      return cachedChannelRead<Json>(ref, channelStatsProvider(key), "channels.stats|" + key, "stats",
                                     {.params = Json{{"id", id}, {"period", period}},
                                      .minRefreshMs = server::kDefaultMinRefreshMs},
                                     mapOrEmpty);
    },
    WhenUnheard::stop};

}  // namespace qv::channels
