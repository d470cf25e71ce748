// A channel's settings page, shown in the section in place of the list while the channel is
// selected; its back button returns to the list.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_view.h"

namespace qv::channels {

class ChannelSettingsPage : public View {
 public:
  explicit ChannelSettingsPage(std::string channelId);
  const std::string& channelId() const { return channelId_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string channelId_;
};

}  // namespace qv::channels
