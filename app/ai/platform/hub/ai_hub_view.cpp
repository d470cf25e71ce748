#include "app/ai/platform/hub/ai_hub_view.h"

namespace qv::ai {

void AiHubView::show(const Json& bootstrap) {
  if (bootstrap == bootstrap_) return;
  bootstrap_ = bootstrap;
  markDirty();
}

std::optional<CliCheck> AiHubView::checkOf(const CatalogApp& app) {
  if (!app.cliEngine) return std::nullopt;
  return watch(cliCheckProvider(*app.cliEngine));
}

AppConnectionStatus AiHubView::statusOf(const CatalogApp& app, const Json& bootstrap) {
  return appConnectionStatus(app, bootstrap, checkOf(app));
}

}  // namespace qv::ai
