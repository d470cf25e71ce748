// A channel in the grid: its avatar and names, status pills, message, user and staff counts, its
// manager and a row of actions (switch, token renewal, delete, settings).
#pragma once

#include "app/channels/channels_ui_channel_parts.h"

namespace qv::channels {

class ChannelCard : public ChannelItem {
 public:
  explicit ChannelCard(Json channel);

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::channels
