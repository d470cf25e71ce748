// A channel in the list: one row that opens the channel's settings when tapped, with its avatar,
// names, status pills, counts and last message time, its switch and delete button.
#pragma once

#include "app/channels/channels_ui_channel_parts.h"

namespace qv::channels {

// Narrower rows put the status pills and the counts under the names.
inline constexpr int kChannelRowOneLineWidth = 720;

class ChannelRow : public ChannelItem {
 public:
  explicit ChannelRow(Json channel);

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::channels
