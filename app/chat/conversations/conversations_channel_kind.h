// How a channel kind key is shown: its label, colour and the place of its group in lists.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::chat {

struct ChannelKindStyle {
  std::string label;
  ui::AppColor colour;
  int sortOrder = 9;
};

// The key compared in lower case: internal 0, "person_zalo" 1, Zalo OA kinds 2, Facebook kinds 3,
// "instagram" 4, "tiktok" 5, website kinds 6, "email" 7; any other key in capitals ("Khác" when
// empty), 9.
ChannelKindStyle channelKindStyle(const std::string& key);

}  // namespace qv::chat
