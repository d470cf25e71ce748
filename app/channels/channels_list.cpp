/*
 * Loads the channel list and the pending list through the response cache and derives from the
 * answer what the list screen shows. The functions for tiles, chips, visible channels and body
 * state keep nothing between calls; they work from the load and filters passed in. channelListBody
 * picks the state first, and channelListPanel then words it. A reload either invalidates the
 * list's holder or raises the shared revision number, which the finished load carries back so a
 * caller can tell its own answer from an earlier one.
 */
#include "app/channels/channels_list.h"

#include <glib.h>

#include <functional>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/channels_cached_read.h"
#include "app/channels/channels_state.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"

namespace qv::channels {

namespace {

// A missing or null entry gives the dash, so "no figure" stays distinct from a real 0.
std::string summaryValue(const Json& summary, const char* key) {
  if (!summary.is_object()) return "–";
  const auto it = summary.find(key);
  if (it == summary.end() || it->is_null()) return "–";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_float()) {
    const double number = it->get<double>();
    // A whole number sent as a float loses its fraction: 12.0 shows as "12", while 12.5 fails this
    // test and is dumped as "12.5".
    if (number == static_cast<double>(static_cast<std::int64_t>(number))) {
      return std::to_string(static_cast<std::int64_t>(number));
    }
  }
  return it->dump();
}

// Fractions are cut toward zero (3.7 counts as 3), and a value that is not a number counts as 0,
// so its platform still gets a chip.
std::int64_t countOf(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return static_cast<std::int64_t>(value.get<double>());
  return 0;
}

}  // namespace

const Holder<ChannelListLoad> channelListProvider{
    "channelListProvider",
    [](Ref& ref) {
      // The answer is kept whole because the tiles and chips also read "summary" and
      // "platform_counts", not just the channels.
      return cachedChannelRead<Json>(ref, channelListProvider, "channels.list", "list", {.followsRevision = true},
                                     [](const Json& answer) { return answer; });
    },
    WhenUnheard::stop};

const Holder<PendingChannelsLoad> pendingChannelsProvider{
    "pendingChannelsProvider",
    [](Ref& ref) {
      // An answer without an "items" array becomes an empty list, not an error.
      return cachedChannelRead<std::vector<Json>>(ref, pendingChannelsProvider, "channels.pending", "pending", {},
                                                  [](const Json& answer) { return mapsIn(answer, "items"); });
    },
    WhenUnheard::stop};

const Holder<int> channelListLoadRevisionProvider{
    "channelListLoadRevisionProvider", [](Ref& ref) { return ref.watch(channelListProvider).revision; },
    WhenUnheard::stop};

void reloadChannelList(Scope& scope) { scope.invalidate(channelListProvider); }

// With the revision at 4, this sets and returns 5. A load still carrying 4 was made for the
// earlier revision, so a caller waiting for fresh data must wait until the load's revision reaches
// the returned number.
int reloadChannelListFromServer(Scope& scope) {
  const int next = scope.read(channelListRevisionProvider) + 1;
  scope.set(channelListRevisionProvider, next);
  return next;
}

std::vector<Json> channelsOf(const Json& answer) { return mapsIn(answer, "channels"); }

// Only the channels that pass are copied; the rest are just looked at.
std::vector<Json> visibleChannels(const Json& answer, const ChannelFilters& filters) {
  std::vector<Json> shown;
  forEachMapIn(answer, "channels", [&](const Json& channel) {
    if (channelMatchesFilters(channel, filters)) shown.push_back(channel);
    return true;
  });
  return shown;
}

std::vector<ChannelSummaryTile> channelSummaryTiles(const SharedValue<Json>& answer) {
  // Before the first answer, or when it has no summary, this is null and all four tiles show the
  // dash. The object test must come first, since value() works on objects only.
  const Json summary = answer && answer->is_object() ? answer->value("summary", Json()) : Json();
  return {
      {core::translateText("Tổng kênh"), "all", summaryValue(summary, "total"), {ChannelColour::Role::accent}},
      {core::translateText("Đang hoạt động"), "active", summaryValue(summary, "active"),
       ChannelColour{ChannelColour::Role::success}},
      {core::translateText("AI đang trả lời"), "ai", summaryValue(summary, "ai"), ChannelColour{ChannelColour::Role::ai}},
      {core::translateText("Cần xử lý"), "attention", summaryValue(summary, "attention"),
       ChannelColour{ChannelColour::Role::danger}},
  };
}

std::vector<ChannelPlatformChip> channelPlatformChips(const SharedValue<Json>& answer) {
  const Json none;
  const Json& map = answer ? *answer : none;
  std::int64_t channels = 0;
  forEachMapIn(map, "channels", [&](const Json&) {
    ++channels;
    return true;
  });
  // The first chip counts the channel maps themselves and does not sum "platform_counts". Three
  // channels with counts {"zalo": 2, "web": 1} give 3 for the first chip, then 2 for zalo and 1
  // for web.
  std::vector<ChannelPlatformChip> chips{{std::nullopt, channels}};
  if (!map.is_object()) return chips;
  const auto counts = map.find("platform_counts");
  if (counts == map.end() || !counts->is_object()) return chips;
  for (const auto& [platform, count] : counts->items()) chips.push_back({platform, countOf(count)});
  return chips;
}

std::optional<std::string> platformAfterTap(const std::optional<std::string>& chosen,
                                            const std::optional<std::string>& tapped) {
  // With "zalo" chosen, tapping "zalo" clears the filter and tapping "web" switches to it.
  if (!tapped || tapped == chosen) return std::nullopt;
  return tapped;
}

// The order of the tests matters: an error is looked at before the value, so a failed reload
// yields the failed state even while an earlier answer is still held.
ChannelListBody channelListBody(const ChannelListLoad& load, const ChannelFilters& filters) {
  if (load.error) return ChannelListBody::failed;
  if (!load.value) return ChannelListBody::loading;
  bool any = false;
  bool anyShown = false;
  forEachMapIn(*load.value, "channels", [&](const Json& channel) {
    any = true;
    anyShown = channelMatchesFilters(channel, filters);
    // The walk ends at the first channel that passes, so overwriting anyShown each time cannot
    // lose a match. If none passes, every channel has been tried and it stays false.
    return !anyShown;
  });
  if (!any) return ChannelListBody::noChannels;
  return anyShown ? ChannelListBody::channels : ChannelListBody::noMatch;
}

// Pass the body computed from this same load; the error text is read from the load only in the
// failed state.
std::optional<ChannelListPanel> channelListPanel(ChannelListBody body, const ChannelListLoad& load) {
  switch (body) {
    case ChannelListBody::failed:
      return ChannelListPanel{core::translateText("Không tải được danh sách kênh"), load.error.value_or(""),
                              core::translateText("Thử lại")};
    case ChannelListBody::noChannels:
      return ChannelListPanel{
          core::translateText("Chưa có kênh nào"),
          core::translateText("Kết nối Zalo, Facebook, Telegram… để nhận tin nhắn khách hàng ngay trong Quorvel."),
          core::translateText("Thêm kết nối đầu tiên")};
    case ChannelListBody::noMatch:
      return ChannelListPanel{core::translateText("Không có kênh phù hợp"), core::translateText("Thử bỏ bớt bộ lọc."),
                              ""};
    // These states are listed without a default so that the compiler can warn when a new state is
    // added but not handled here.
    case ChannelListBody::loading:
    case ChannelListBody::channels:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> channelTimeText(const Json& value) {
  const std::optional<std::int64_t> at = chat::parseServerTime(value);
  if (!at) return std::nullopt;
  // The parsed time is in milliseconds and GLib wants seconds: 1700000000000 becomes 1700000000,
  // shown as "05:13 15/11" on a machine at +07:00. GLib returns null for a time outside its range,
  // hence the check that follows.
  GDateTime* local = g_date_time_new_from_unix_local(*at / 1000);
  if (!local) return std::nullopt;
  gchar* text = g_date_time_format(local, "%H:%M %d/%m");
  // The text is copied before g_free because GLib hands over a buffer that the caller must
  // release, as it must the date object.
  std::string shown = text ? text : "";
  g_free(text);
  g_date_time_unref(local);
  return shown;
}

std::optional<std::string> channelLastMessageText(const Json& channel) {
  // This check must precede the const lookup below, which is undefined for a missing key.
  if (!channel.is_object() || !channel.contains("last_message_at")) return std::nullopt;
  return channelTimeText(channel["last_message_at"]);
}

}  // namespace qv::channels
