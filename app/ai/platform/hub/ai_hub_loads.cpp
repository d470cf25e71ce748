// What the hub reads from the AI loaders.
#include "app/ai/platform/hub/ai_hub_view.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"

namespace qv::ai {

HubBootstrapLoad AiHubView::watchedBootstrap() {
  const AiMapLoad load = watch(aiBootstrapProvider);
  HubBootstrapLoad shown{load.value, std::nullopt, std::nullopt};
  // A retry that runs shows the last map (or the spinner), not the old failure.
  if (load.error && !load.loading) {
    shown.error = load.error;
    shown.status = load.status;
  }
  return shown;
}

std::optional<Json> AiHubView::watchedReviewStats() { return watch(aiReviewStatsProvider(7)).value; }

}  // namespace qv::ai
