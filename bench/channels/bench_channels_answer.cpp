/*
 * Builds made-up channel data in memory, with no randomness, clock or input but the count asked
 * for. Both answers get their records from one generator that works from the index alone, so a
 * list of 100 equals the first 100 entries of a list of 10,000, and a pending item carries the id
 * and name of the listed channel at the same index.
 */
#include "bench/channels/bench_channels_answer.h"

#include <array>
#include <cstdio>
#include <string>

namespace qv::bench::channels {

namespace {

constexpr std::array<const char*, 6> kPlatforms{"zalo", "person_zalo", "facebook", "telegram", "tiktok", "whatsapp"};

// Only the shops at 1 to 4 hold a "z".
constexpr std::array<const char*, 10> kShops{
    "Nhà thuốc Minh Châu", "Zen Spa Thảo Điền",   "Thời trang Zara Việt", "Salon Zali Hoàng Mai",
    "Zalo Shop Bếp Việt",  "Cửa hàng Hoà Bình",   "Quán cơm Bà Năm",      "Siêu thị Đà Lạt",
    "Tiệm bánh Ngọc Lan",  "Nội thất Gỗ Xanh"};

constexpr std::array<const char*, 5> kManagers{"Nguyễn Thị Lan", "Trần Văn Hùng", "Lê Minh Tuấn", "Phạm Thu Hà",
                                               "Võ Thanh Tâm"};

// The flags repeat with different periods, so their combinations vary along the list. Index 0 is
// the extreme case: inactive, disconnected, and with relink, AI, attention and refresh all set.
Json channelAt(int i) {
  const std::string platform = kPlatforms[static_cast<std::size_t>(i) % kPlatforms.size()];
  char at[32];
  // The remainders keep every field a valid time, and day 28 at most fits any month: i = 100 gives
  // day 17, 04:40.
  std::snprintf(at, sizeof at, "2026-12-%02d %02d:%02d:00", 1 + i % 28, i % 24, i % 60);
  Json channel{{"id", 50000 + i},
               {"name", std::string(kShops[static_cast<std::size_t>(i) % kShops.size()]) + " " + std::to_string(i + 1)},
               {"type", platform},
               {"platform_id", std::to_string(900000000 + i * 7)},
               {"is_active", i % 5 != 0},
               {"is_connected", i % 7 != 0},
               {"needs_relink", i % 11 == 0},
               {"ai_enabled", i % 3 == 0},
               {"needs_attention", i % 13 == 0},
               {"can_refresh", i % 4 == 0},
               {"total_messages", 1000 + i * 37 % 90000},
               {"total_users", 50 + i * 13 % 5000},
               {"staff_count", 1 + i % 9},
               {"last_message_at", at}};
  // Every sixth channel has nobody managing it yet; pictures stay empty so nothing is fetched.
  if (i % 6 != 5) {
    // Id and name use the same remainder, so an id always goes with one name: i = 7 gives id 12
    // and the third name. Platforms also repeat every six, so the channels left without a manager
    // are exactly the "whatsapp" ones.
    channel["manager"] = Json{{"id", 10 + i % static_cast<int>(kManagers.size())},
                              {"name", kManagers[static_cast<std::size_t>(i) % kManagers.size()]},
                              {"avatar", nullptr}};
  }
  return channel;
}

}  // namespace

Json channelListAnswer(int n) {
  Json channels = Json::array();
  Json counts = Json::object();
  int active = 0, ai = 0, attention = 0;
  for (int i = 0; i < n; ++i) {
    Json channel = channelAt(i);
    const std::string platform = channel["type"].get<std::string>();
    // A platform gets a key only once it occurs, so n below 6 leaves some out.
    counts[platform] = counts.value(platform, 0) + 1;
    active += channel["is_active"].get<bool>();
    ai += channel["ai_enabled"].get<bool>();
    attention += channel["needs_attention"].get<bool>();
    // The move comes last because the tallies above still read the channel.
    channels.push_back(std::move(channel));
  }
  // For n = 100 this gives 80 active, 34 ai and 8 attention.
  return Json{{"summary", {{"total", n}, {"active", active}, {"ai", ai}, {"attention", attention}}},
              {"platform_counts", std::move(counts)},
              {"channels", std::move(channels)}};
}

std::vector<Json> pendingChannelItems(int n) {
  std::vector<Json> items;
  // n must not be negative: the cast would make it huge and reserve would throw.
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Json channel = channelAt(i);
    items.push_back(Json{{"id", channel["id"]},
                         {"name", channel["name"]},
                         {"channel_type", channel["type"]},
                         {"subtitle", channel["platform_id"]},
                         {"is_connected", channel["is_connected"]}});
  }
  return items;
}

// Neighbouring entries differ, so each one changes the field's text.
std::vector<const char*> searchKeystrokes() { return {"z", "za", "zal", "zalo", "zal", "za", "z", ""}; }

}  // namespace qv::bench::channels
