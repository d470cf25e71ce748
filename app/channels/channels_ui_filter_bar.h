// The channel list's filter bar: the search field, the platform chips and the grid / list switch;
// from 640 px in one row (the field 260 px wide), narrower the field above the chips and switch.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::channels {

inline constexpr int kFilterBarOneRowWidth = 640;
inline constexpr int kChannelSearchWidth = 260;
inline constexpr int kChannelSearchHeight = 36;

class ChannelFilterBar : public View {
 public:
  ChannelFilterBar();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::channels
