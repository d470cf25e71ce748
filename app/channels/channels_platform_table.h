// How every channel screen shows a customer channel's platform: its name, its brand colour and
// its picture or badge, found by the platform key the server gives ("type", "channel_type" or a
// catalogue entry's "id").
#pragma once

#include <optional>
#include <string>

namespace qv::channels {

// The brand colours of the platforms; the views turn them into palette colours.
enum class PlatformColour { zalo, facebook, instagram, ink, whatsapp, telegram, youtube, map, website, shopee, other };

struct ChannelPlatformStyle {
  std::string name;
  PlatformColour colour = PlatformColour::other;
  // Exactly one of the two: a picture under the assets folder ("platforms/facebook.png"), or the
  // short text drawn on a square of the colour.
  std::optional<std::string> assetPath;
  std::optional<std::string> badgeText;
  bool operator==(const ChannelPlatformStyle&) const = default;
};

struct ChannelPlatformTable {
  // The first row holding exactly this key (case and spaces count); an unknown key is named by
  // itself with its first character upper-cased as the badge, an empty one "Khác" with "?".
  // Translated names follow the interface language at each call. Never fails.
  static ChannelPlatformStyle lookup(const std::string& key);
};

}  // namespace qv::channels
