// How a conversation's channel kind is shown: its label, colour and place in sorted lists.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::chat {

struct ChannelKindStyle {
  std::string label;
  ui::AppColor colour;
  int order = 9;
  bool operator==(const ChannelKindStyle&) const = default;
};

// The style of a channel kind key, compared in lower case; an unknown key shows itself in upper
// case ("Khác" when empty) in the neutral colour, sorted last.
ChannelKindStyle channelKindStyle(const std::string& key);

}  // namespace qv::chat
