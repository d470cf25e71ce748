// The AI & apps hub, the Channels section's "ai" tab: the side panel (from 900 px) or the tab
// strip, the header, and the open section's screen over the AI bootstrap map.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

inline constexpr int kAiHubWideFrom = 900;
inline constexpr int kAiHubSidePanelWidth = 248;

class AiHubPage : public View {
 public:
  AiHubPage();

 protected:
  Gtk::Widget* build() override;
};

// A new hub, for the Channels section's hub slot.
Gtk::Widget* buildAiHubPage();

}  // namespace qv::ai
