// The AI & apps hub, the Channels section's "ai" tab: the side panel (from 900 px) or the tab
// strip, the header, and the open section's screen over the AI bootstrap map.
#pragma once

#include <optional>
#include <string>

#include "app/ai/platform/hub/ai_hub_view.h"

namespace qv::ai {

inline constexpr int kAiHubWideFrom = 900;
inline constexpr int kAiHubPhoneBelow = 600;

class AiHubPage : public AiHubView {
 public:
  AiHubPage();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* sectionScreen(const std::string& section, const Json& bootstrap);
  Gtk::Widget* errorPanel(const std::string& error, const std::optional<int>& status);

  std::optional<Json> lastMap_;  // kept on screen while a reload runs
};

// A new hub, for the Channels section's hub slot.
Gtk::Widget* buildAiHubPage();

// The error panel's message for a failed load of the AI bootstrap map: the server lacks the
// module for a 404, else the failure's own text.
std::string bootstrapFailureMessage(const std::string& error, const std::optional<int>& status);

}  // namespace qv::ai
