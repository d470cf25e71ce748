// A channel's detail and statistics, read through the account's response cache.
#pragma once

#include <string>

#include "app/channels/channels_list.h"
#include "engine/toolkit/toolkit_holder_family.h"

namespace qv::channels {

using ChannelDetailLoad = ChannelLoad<Json>;

// "detail" {id} under "channels.detail|<id>": the cached answer at once, fetched again on every read
// (also one within the same millisecond as the last).
extern const HolderFamily<ChannelDetailLoad> channelDetailProvider;
// "stats" {id, period} under "channels.stats|<id>|<period>", keyed by channelStatsKey: the answer's
// data map ({} when it is none).
extern const HolderFamily<ChannelDetailLoad> channelStatsProvider;
std::string channelStatsKey(const std::string& channelId, const std::string& period);

}  // namespace qv::channels
