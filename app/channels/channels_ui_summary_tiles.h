// The four summary tiles of the channel list, which are also its status filter: four a row from
// 760 px, else two, 12 px apart.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::channels {

inline constexpr int kSummaryFourAcrossWidth = 760;
inline constexpr int kSummaryTileGap = 12;

class ChannelSummaryTiles : public View {
 public:
  ChannelSummaryTiles();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::channels
