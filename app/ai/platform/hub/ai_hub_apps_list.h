// The store and the connected apps: a summary of the company's AI (store only), then the apps as
// store cards in two groups, AI providers and the Google apps.
#pragma once

#include "app/ai/platform/hub/ai_hub_view.h"

namespace qv::ai {

inline constexpr int kAppsGridCellWidth = 300;
inline constexpr int kAppsGridGap = 14;

// floor(w / 300) columns, 1 to 4.
int appsGridColumns(int width);

class AiAppsList : public AiHubView {
 public:
  explicit AiAppsList(bool connectedOnly);

 protected:
  Gtk::Widget* build() override;

 private:
  bool connectedOnly_;
};

// Three figures (connected apps, the server's default AI, channels answered automatically) and
// the way to the AI writer. defaultAi: a map of "providers", or null.
Gtk::Widget* buildConnectedAppsSummary(const Json& defaultAi, long long channelTotal, int connectedCount);

}  // namespace qv::ai
