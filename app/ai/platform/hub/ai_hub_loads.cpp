// What the hub reads from the AI loaders.
#include "app/ai/platform/hub/ai_hub_view.h"

namespace qv::ai {

HubBootstrapLoad AiHubView::watchedBootstrap() { return {}; }

std::optional<Json> AiHubView::watchedReviewStats() { return std::nullopt; }

}  // namespace qv::ai
