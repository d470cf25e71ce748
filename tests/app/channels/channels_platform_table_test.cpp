// The platform look-up: whole keys, case counted, first row wins, and the row made from an
// unknown key.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/channels/channels_platform_table.h"
#include "app/core/core_language.h"

namespace qv::channels {
namespace {

// Runs a table of keys through ChannelPlatformTable::lookup and compares the returned style field
// by field, then repeats some look-ups around a language switch. A Case holds a key and the name,
// colour, picture and badge expected for it. The first test expects Vietnamese names without
// choosing a language, so it needs Vietnamese to be in force when it runs. The second test changes
// that shared language to English and sets it back to Vietnamese before it checks anything.
struct Case {
  std::string key;
  std::string name;
  PlatformColour colour;
  std::optional<std::string> asset;
  std::optional<std::string> badge;
};

TEST(ChannelPlatformTableTest, EachKeyFindsItsRow) {
  // The unknown keys pin how a badge is made: the first character, upper-cased. "ứng dụng" gives
  // "Ứ", so the code must work on characters and not bytes, since "ứ" takes several bytes in
  // UTF-8. The key is not trimmed, so " zalo" gets a blank badge, and the empty key has its own
  // name and "?".
  const Case cases[] = {
      {"zalo", "Zalo OA", PlatformColour::zalo, std::nullopt, "Zalo"},
      {"zalo_oa", "Zalo OA", PlatformColour::zalo, std::nullopt, "Zalo"},
      {"person_zalo", "Zalo cá nhân", PlatformColour::zalo, std::nullopt, "Zalo"},
      {"zalo_cn", "Zalo cá nhân", PlatformColour::zalo, std::nullopt, "Zalo"},
      {"facebook", "Facebook Messenger", PlatformColour::facebook, "platforms/facebook.png", std::nullopt},
      {"instagram", "Instagram", PlatformColour::instagram, "platforms/instagram.png", std::nullopt},
      {"threads", "Threads", PlatformColour::ink, "platforms/threads.png", std::nullopt},
      {"tiktok", "TikTok", PlatformColour::ink, "platforms/tiktok.png", std::nullopt},
      {"whatsapp", "WhatsApp", PlatformColour::whatsapp, "platforms/whatsapp-business.png", std::nullopt},
      {"telegram", "Telegram", PlatformColour::telegram, "platforms/telegram.png", std::nullopt},
      {"person_telegram", "Telegram cá nhân", PlatformColour::telegram, "platforms/telegram.png", std::nullopt},
      {"youtube", "YouTube", PlatformColour::youtube, "platforms/youtube.png", std::nullopt},
      {"google_location", "Location Map", PlatformColour::map, "platforms/google.png", std::nullopt},
      {"web", "Website", PlatformColour::website, "platforms/website.png", std::nullopt},
      {"website", "Website", PlatformColour::website, "platforms/website.png", std::nullopt},
      {"shopee", "Shopee", PlatformColour::shopee, std::nullopt, "S"},
      // Unknown keys, also near misses: named by themselves on the neutral colour.
      {"Facebook", "Facebook", PlatformColour::other, std::nullopt, "F"},
      {"line", "line", PlatformColour::other, std::nullopt, "L"},
      {" zalo", " zalo", PlatformColour::other, std::nullopt, " "},
      {"zalo_", "zalo_", PlatformColour::other, std::nullopt, "Z"},
      {"null", "null", PlatformColour::other, std::nullopt, "N"},
      {"ứng dụng", "ứng dụng", PlatformColour::other, std::nullopt, "Ứ"},
      {"", "Khác", PlatformColour::other, std::nullopt, "?"},
  };
  for (const Case& c : cases) {
    const ChannelPlatformStyle style = ChannelPlatformTable::lookup(c.key);
    EXPECT_EQ(style.name, c.name) << c.key;
    EXPECT_EQ(style.colour, c.colour) << c.key;
    EXPECT_EQ(style.assetPath, c.asset) << c.key;
    EXPECT_EQ(style.badgeText, c.badge) << c.key;
    // Two booleans that differ mean that exactly one of them is set: a row has a picture or a
    // badge text, not both and not neither.
    EXPECT_NE(style.assetPath.has_value(), style.badgeText.has_value()) << c.key;
  }
}

TEST(ChannelPlatformTableTest, TranslatedNamesFollowTheLanguageAtEachLookup) {
  core::applyAppLanguage("en");
  const std::string other = ChannelPlatformTable::lookup("").name;
  const std::string personal = ChannelPlatformTable::lookup("zalo_cn").name;
  const std::string telegram = ChannelPlatformTable::lookup("person_telegram").name;
  const std::string brand = ChannelPlatformTable::lookup("zalo").name;
  // The four names are already copied into strings, so the language can go back first. The
  // look-ups below then show that a name is worked out at the call and not kept from the English
  // one.
  core::applyAppLanguage("vi");
  EXPECT_EQ(other, "Other");
  EXPECT_EQ(personal, "Personal Zalo");
  EXPECT_EQ(telegram, "Personal Telegram");
  // The brand name reads the same in both languages.
  EXPECT_EQ(brand, "Zalo OA");
  EXPECT_EQ(ChannelPlatformTable::lookup("").name, "Khác");
  EXPECT_EQ(ChannelPlatformTable::lookup("person_telegram").name, "Telegram cá nhân");
}

}  // namespace
}  // namespace qv::channels
