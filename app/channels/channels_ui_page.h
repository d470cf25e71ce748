// The channels section: a channel's settings page while one is selected, else the AI & apps hub
// or the channel list by the section side, cross-fading from one to the next.
#pragma once

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::channels {

inline constexpr int kChannelsPageFadeMs = 180;

// Builds the AI & apps hub, which lives above this folder; the shell supplies it. None shows the
// plain ChannelsAiHub below.
using AiHubBuilder = Gtk::Widget* (*)();
inline const StateHolder<AiHubBuilder> aiHubBuilderProvider{"aiHubBuilderProvider", nullptr};

class ChannelsPage : public View {
 public:
  ChannelsPage();

 protected:
  Gtk::Widget* build() override;
};

// The AI & apps side where no hub was supplied: its title and the way back to the channels.
class ChannelsAiHub : public View {
 public:
  ChannelsAiHub();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::channels
