// The channel list's rules without a server: the status pills, the filter rule, the summary
// tiles, the platform chips, the body's state and the time of a row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_filters.h"
#include "app/channels/channels_list.h"

namespace qv::channels {
namespace {

// Checks the rules that turn a channel answer into what the list shows, calling them directly on
// JSON values. Most tests share this constant answer: filters pick its visible channels, its
// summary feeds the tiles, and its counts feed the platform chips. The body's state is worked out
// from a load and the filters, and the panel from that state and the load. The answer mixes types
// on purpose for the checks: ids as number and text, a flag as the text "true", a count as 1.0,
// and an entry that is not an object.
const Json kAnswer = Json::parse(R"({
  "summary": {"total": 3, "active": 2, "ai": "1", "attention": 0},
  "platform_counts": {"zalo": 2, "facebook": 1.0},
  "channels": [
    {"id": 1, "name": "Zalo Bán Hàng", "type": "zalo", "platform_id": "0909123456", "is_active": true,
     "ai_enabled": true},
    {"id": 2, "name": "Fanpage Cửa Hàng", "type": "facebook", "platform_id": 1045566, "is_active": "true",
     "needs_attention": true},
    "không phải kênh",
    {"id": "3", "name": "Zalo CSKH", "type": "zalo", "platform_id": "0912000111", "is_active": true}
  ]})");

// Ids are compared as text, so the numeric 1 and the textual "3" fit in one list. The order of the
// channels is kept, so the expected lists also check that filtering does not reorder.
std::vector<std::string> idsOf(const std::vector<Json>& channels) {
  std::vector<std::string> ids;
  for (const Json& channel : channels) ids.push_back(channelIdText(channel));
  return ids;
}

TEST(ChannelStatusPills, ReadTheFlagsInOrderAndARelinkHidesTheConnectedPill) {
  const ChannelColour muted{ChannelColour::Role::mutedText};
  const ChannelColour accent{ChannelColour::Role::accent};
  // Flags count when they are the JSON value true and nothing else: in the third row 1 and "true"
  // leave the channel switched off and disconnected. The last row is a string instead of an object
  // and gives the same pills as an object with no flags set.
  const std::pair<const char*, std::vector<ChannelPill>> cases[] = {
      {R"({"is_active": true, "needs_relink": true, "is_connected": true, "ai_enabled": true})",
       {{"Đang hoạt động", ChannelColour{ChannelColour::Role::success}},
        {"Cần liên kết lại", ChannelColour{ChannelColour::Role::danger}},
        {"AI bật", ChannelColour{ChannelColour::Role::ai}}}},
      {R"({"is_connected": true})", {{"Đã tắt", muted}, {"Đã kết nối", accent}, {"AI tắt", muted}}},
      {R"({"is_active": 1, "is_connected": "true", "needs_relink": false, "ai_enabled": null})",
       {{"Đã tắt", muted}, {"Mất kết nối", ChannelColour{ChannelColour::Role::warning}}, {"AI tắt", muted}}},
      {R"("không phải kênh")",
       {{"Đã tắt", muted}, {"Mất kết nối", ChannelColour{ChannelColour::Role::warning}}, {"AI tắt", muted}}},
  };
  for (const auto& [channel, pills] : cases) EXPECT_EQ(channelStatusPills(Json::parse(channel)), pills) << channel;
}

TEST(ChannelFilterRule, StatusPlatformAndWordsAllHold) {
  // Words are matched without case or accents against the name and the platform id, and all of
  // them must be found. "ban 0909" finds channel 1, "ban" in "Bán" and "0909" in its id, while
  // "ban 0913" finds nothing because one word fails. "1045566 fanpage" shows that word order does
  // not matter and that a numeric platform id is searched too. "active" leaves out channel 2,
  // whose flag is the text "true".
  const std::pair<ChannelFilters, std::vector<std::string>> cases[] = {
      {{}, {"1", "2", "3"}},
      {{"all", std::nullopt, "ban 0909"}, {"1"}},
      {{"all", std::nullopt, "  BÁN   hàng "}, {"1"}},
      {{"all", std::nullopt, "hang"}, {"1", "2"}},
      {{"all", std::nullopt, "1045566 fanpage"}, {"2"}},
      {{"all", std::nullopt, "ban 0913"}, {}},
      {{"active", std::nullopt, ""}, {"1", "3"}},
      {{"ai", std::nullopt, ""}, {"1"}},
      {{"attention", std::nullopt, ""}, {"2"}},
      {{"all", "zalo", ""}, {"1", "3"}},
      {{"active", "zalo", "cskh"}, {"3"}},
      {{"all", "telegram", ""}, {}},
  };
  for (const auto& [filters, ids] : cases) {
    EXPECT_EQ(idsOf(visibleChannels(kAnswer, filters)), ids) << filters.status << " / " << filters.search;
  }
}

TEST(ChannelSummary, TilesShowTheSummaryOrADashAndChipsCountTheChannels) {
  std::vector<std::string> values;
  for (const auto& tile : channelSummaryTiles(kAnswer)) values.push_back(tile.value);
  // The tiles repeat the server's summary and do not count channels: attention reads "0" although
  // channel 2 needs attention. A zero is a real value and not a dash, and the text "1" is taken
  // like a number.
  EXPECT_EQ(values, (std::vector<std::string>{"3", "2", "1", "0"}));
  const auto tiles = channelSummaryTiles(Json{{"channels", Json::array()}});
  // Must stop the test on failure, because the loop indexes expected by the number of tiles and
  // tiles[3] is read after it.
  ASSERT_EQ(tiles.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"Tổng kênh", "all"}, {"Đang hoạt động", "active"}, {"AI đang trả lời", "ai"}, {"Cần xử lý", "attention"}};
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].value, "–");
    EXPECT_EQ(tiles[i].label, expected[i].first);
    // The status is the word that ChannelFilters uses for the same choice.
    EXPECT_EQ(tiles[i].status, expected[i].second);
  }
  EXPECT_EQ(tiles[3].colour, ChannelColour{ChannelColour::Role::danger});
  EXPECT_EQ(channelSummaryTiles(std::nullopt)[0].value, "–");

  // The leading chip without a platform counts the channels that are objects, 3 of the 4 entries
  // here. The platform chips follow in key order, facebook before zalo although the answer names
  // zalo first, and 1.0 counts as 1.
  EXPECT_EQ(channelPlatformChips(kAnswer),
            (std::vector<ChannelPlatformChip>{{std::nullopt, 3}, {"facebook", 1}, {"zalo", 2}}));
  // Without platform_counts no platform chips are made from the channels themselves, but the total
  // is still counted from them.
  EXPECT_EQ(channelPlatformChips(Json{{"channels", kAnswer["channels"]}}),
            (std::vector<ChannelPlatformChip>{{std::nullopt, 3}}));
  EXPECT_EQ(channelPlatformChips(std::nullopt), (std::vector<ChannelPlatformChip>{{std::nullopt, 0}}));

  EXPECT_EQ(platformAfterTap(std::nullopt, "zalo"), "zalo");
  // Tapping the chosen platform again clears the choice.
  EXPECT_EQ(platformAfterTap("zalo", "zalo"), std::nullopt);
  EXPECT_EQ(platformAfterTap("zalo", "facebook"), "facebook");
  EXPECT_EQ(platformAfterTap("zalo", std::nullopt), std::nullopt);
}

TEST(ChannelListBodyState, FollowsTheLoadAndAChipWhosePlatformLeftKeepsFiltering) {
  ChannelListLoad load;
  // A load with neither value nor error is still loading.
  EXPECT_EQ(channelListBody(load, {}), ChannelListBody::loading);
  load.value = kAnswer;
  EXPECT_EQ(channelListBody(load, {}), ChannelListBody::channels);
  // The chosen platform is not in this answer's counts any more: it still filters.
  const ChannelFilters gone{"all", "whatsapp", ""};
  // The answer holds channels but the filter hides them, which is a different state from having no
  // channels at all.
  EXPECT_EQ(channelListBody(load, gone), ChannelListBody::noMatch);
  // A tap on the chip without a platform drops the vanished platform, and the list shows again.
  EXPECT_EQ(channelListBody(load, {"all", platformAfterTap(gone.platform, std::nullopt), ""}),
            ChannelListBody::channels);
  load.error = "Mất kết nối mạng";
  // The error goes before the value: the load still holds the full answer here, yet the body is
  // the failed one.
  EXPECT_EQ(channelListBody(load, {}), ChannelListBody::failed);
  EXPECT_EQ(channelListPanel(ChannelListBody::failed, load),
            (ChannelListPanel{"Không tải được danh sách kênh", "Mất kết nối mạng", "Thử lại"}));
  EXPECT_EQ(channelListPanel(ChannelListBody::noMatch, load),
            (ChannelListPanel{"Không có kênh phù hợp", "Thử bỏ bớt bộ lọc.", ""}));
  // The panel follows the state passed in, even though this load still carries its error.
  EXPECT_EQ(channelListPanel(ChannelListBody::noChannels, load)->button, "Thêm kết nối đầu tiên");
  EXPECT_EQ(channelListPanel(ChannelListBody::noChannels, load)->title, "Chưa có kênh nào");
  EXPECT_EQ(channelListPanel(ChannelListBody::channels, load), std::nullopt);
  EXPECT_EQ(channelListPanel(ChannelListBody::loading, load), std::nullopt);
  // A list whose one entry is not an object counts as empty.
  EXPECT_EQ(channelListBody({Json{{"channels", Json::array({"x"})}}, std::nullopt, 0}, {}),
            ChannelListBody::noChannels);
}

TEST(ChannelLastMessage, AZonelessTimeIsAtPlusSevenAndShownInLocalTime) {
  // The rule shows local time, so the zone is fixed to make the expected texts hold on any
  // machine. tzset makes the C library take up the new value; the setting stays for the rest of
  // the process.
  setenv("TZ", "UTC", 1);
  tzset();
  // Without a zone 09:15 is read at +07:00 and becomes 02:15 in UTC. A stated offset wins:
  // 14:05+07:00 gives 07:05, and 22:40Z stays 22:40. A number is not read as a timestamp and gives
  // no text, like null or unreadable text.
  const std::pair<Json, std::optional<std::string>> cases[] = {
      {"2026-12-28 09:15:00", "02:15 28/12"},
      {"2026-12-28T14:05:00+07:00", "07:05 28/12"},
      {"2026-12-27T22:40:00Z", "22:40 27/12"},
      {"không rõ", std::nullopt},
      {1766900000, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& [at, shown] : cases) {
    EXPECT_EQ(channelLastMessageText(Json{{"last_message_at", at}}), shown) << at.dump();
  }
  // A missing member gives no text, the same as null.
  EXPECT_EQ(channelLastMessageText(Json::object()), std::nullopt);
}

TEST(ChannelDeleteQuestion, NamesTheChannelInQuotes) {
  EXPECT_EQ(deleteChannelQuestion(Json{{"name", "Zalo Bán Hàng"}}),
            "Kênh \"Zalo Bán Hàng\" sẽ bị gỡ kết nối. Hội thoại và tin nhắn cũ vẫn được giữ lại để có thể kết nối "
            "lại sau.");
}

}  // namespace
}  // namespace qv::channels
