// The hub's side panel from 900 px: the fixed section rows (with the connected count, the review
// badge and the activity ring), the connected apps, the others, and the way to the channels' AI.
#pragma once

#include "app/ai/platform/hub/ai_hub_view.h"

namespace qv::ai {

class AiHubSidePanel : public AiHubView {
 public:
  // Shows the last AI bootstrap map, an empty map while none has arrived.
  AiHubSidePanel();

 protected:
  Gtk::Widget* build() override;
};

// The pending count of a review statistics answer ("by_status" › "pending"), 0 without one.
long long pendingReviews(const Json& stats);

}  // namespace qv::ai
