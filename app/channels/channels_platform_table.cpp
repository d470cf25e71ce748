/*
 * Turns a platform key into what a channel view draws: a name, a colour and either a picture path
 * or a short badge text. lookup walks a constant table from the top, and the first row with the
 * key supplies everything. A key without a row gets a style built from the key itself. Nothing is
 * kept between calls, so translated names are worked out afresh on every lookup.
 */
#include "app/channels/channels_platform_table.h"

#include <glib.h>

#include <array>
#include <string_view>

#include "app/core/core_translate.h"

namespace qv::channels {
namespace {

struct PlatformRow {
  std::array<std::string_view, 2> keys;  // an empty second key stands for none
  std::string_view name;
  // True sends the name through the translator on each lookup; false shows it as written.
  bool translated;
  PlatformColour colour;
  std::string_view asset;  // empty: the badge is drawn
  std::string_view badge;
};

// In lookup order: the first row with the key wins.
constexpr std::array<PlatformRow, 13> kRows{{
    {{"zalo", "zalo_oa"}, "Zalo OA", false, PlatformColour::zalo, "", "Zalo"},
    {{"person_zalo", "zalo_cn"}, "Zalo cá nhân", true, PlatformColour::zalo, "", "Zalo"},
    {{"facebook", ""}, "Facebook Messenger", false, PlatformColour::facebook, "platforms/facebook.png", ""},
    {{"instagram", ""}, "Instagram", false, PlatformColour::instagram, "platforms/instagram.png", ""},
    {{"threads", ""}, "Threads", false, PlatformColour::ink, "platforms/threads.png", ""},
    {{"tiktok", ""}, "TikTok", false, PlatformColour::ink, "platforms/tiktok.png", ""},
    {{"whatsapp", ""}, "WhatsApp", false, PlatformColour::whatsapp, "platforms/whatsapp-business.png", ""},
    {{"telegram", ""}, "Telegram", false, PlatformColour::telegram, "platforms/telegram.png", ""},
    {{"person_telegram", ""}, "Telegram cá nhân", true, PlatformColour::telegram, "platforms/telegram.png", ""},
    {{"youtube", ""}, "YouTube", false, PlatformColour::youtube, "platforms/youtube.png", ""},
    {{"google_location", ""}, "Location Map", false, PlatformColour::map, "platforms/google.png", ""},
    {{"web", "website"}, "Website", false, PlatformColour::website, "platforms/website.png", ""},
    {{"shopee", ""}, "Shopee", false, PlatformColour::shopee, "", "S"},
}};

std::optional<std::string> present(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// The first character (a whole UTF-8 sequence) upper-cased; broken UTF-8 keeps its first byte.
std::string firstCharacterUpper(const std::string& key) {
  // The length is passed along, so a key with a zero byte inside also counts as broken. The
  // decoding below needs valid UTF-8.
  if (!g_utf8_validate(key.c_str(), static_cast<gssize>(key.size()), nullptr)) return key.substr(0, 1);
  // g_unichar_to_utf8 can need six bytes and writes no ending zero, so the string is bounded by
  // the length it returns.
  char buffer[6];
  const gint length = g_unichar_to_utf8(g_unichar_toupper(g_utf8_get_char(key.c_str())), buffer);
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

ChannelPlatformStyle ChannelPlatformTable::lookup(const std::string& key) {
  for (const PlatformRow& row : kRows) {
    // The empty key has to be skipped: one-key rows hold "" as their second key, so it would
    // otherwise match the facebook row.
    if (key.empty() || (row.keys[0] != key && row.keys[1] != key)) continue;
    const std::string name = row.translated ? core::translateText(row.name) : std::string(row.name);
    return {name, row.colour, present(row.asset), present(row.badge)};
  }
  if (key.empty()) return {core::translateText("Khác"), PlatformColour::other, std::nullopt, "?"};
  // For example "line" has no row, so it gives the name "line" and the badge "L".
  return {key, PlatformColour::other, std::nullopt, firstCharacterUpper(key)};
}

}  // namespace qv::channels
