// The channel list's reads and what the list screen shows of them: the summary tiles, the
// platform chips, the channels the filters let through, the body's state and a row's time.
// Both reads go through the account's response cache: the last answer shows at once while the
// server's is fetched on every load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/channels/channels_filters.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_shared_value.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// The last answer (kept while the list reloads and after a failed reload), the failure of the
// latest read, and the list revision the latest finished read was made for.
template <class T>
struct ChannelLoad {
  SharedValue<T> value;  // shared by every copy a screen reads
  std::optional<std::string> error;
  int revision = 0;
  bool loading() const { return !value && !error; }
  bool operator==(const ChannelLoad&) const = default;
};
using ChannelListLoad = ChannelLoad<Json>;
using PendingChannelsLoad = ChannelLoad<std::vector<Json>>;

// "list" under "channels.list", the answer unchanged.
extern const Holder<ChannelListLoad> channelListProvider;
// "pending" under "channels.pending": the maps of the answer's "items".
extern const Holder<PendingChannelsLoad> pendingChannelsProvider;

// The revision of the list's load alone: what each channel's switch follows, without a copy of
// the whole answer per card.
extern const Holder<int> channelListLoadRevisionProvider;

// Reloads the list through the cache (the cached answer stays shown meanwhile).
void reloadChannelList(Scope& scope);
// Reloads the list from the server first; returns the revision whose load carries its answer.
int reloadChannelListFromServer(Scope& scope);

// The map elements of the answer's "channels", in order.
std::vector<Json> channelsOf(const Json& answer);
// The answer's channels that pass filters, in order.
std::vector<Json> visibleChannels(const Json& answer, const ChannelFilters& filters);

struct ChannelSummaryTile {
  std::string label;   // translated
  std::string status;  // the status filter it is and sets
  std::string value;   // "–" without a number
  ChannelColour colour;
  bool operator==(const ChannelSummaryTile&) const = default;
};
// "Tổng kênh", "Đang hoạt động", "AI đang trả lời" and "Cần xử lý" from the answer's "summary".
std::vector<ChannelSummaryTile> channelSummaryTiles(const SharedValue<Json>& answer);

struct ChannelPlatformChip {
  std::optional<std::string> platform;  // none: "Mọi nền tảng"
  std::int64_t count = 0;
  bool operator==(const ChannelPlatformChip&) const = default;
};
// "Mọi nền tảng" with the number of channels, then one chip per "platform_counts" entry.
std::vector<ChannelPlatformChip> channelPlatformChips(const SharedValue<Json>& answer);
// The platform filter after a tap on chip: a tap on the chosen one (or "Mọi nền tảng") clears it.
std::optional<std::string> platformAfterTap(const std::optional<std::string>& chosen,
                                            const std::optional<std::string>& tapped);

enum class ChannelListBody { loading, failed, noChannels, noMatch, channels };
ChannelListBody channelListBody(const ChannelListLoad& load, const ChannelFilters& filters);

// The empty-state panel of a body without cards: title, text and the button's label ("" for
// none), translated. The failed body's text is the failure's; loading and channels have no panel.
struct ChannelListPanel {
  std::string title;
  std::string text;
  std::string button;
  bool operator==(const ChannelListPanel&) const = default;
};
std::optional<ChannelListPanel> channelListPanel(ChannelListBody body, const ChannelListLoad& load);

// A server time as local "HH:mm dd/MM" (a time without a zone is at +07:00); none when it does
// not read.
std::optional<std::string> channelTimeText(const Json& value);
// The last message's local time as "HH:mm dd/MM"; none when "last_message_at" does not read.
std::optional<std::string> channelLastMessageText(const Json& channel);

}  // namespace qv::channels
