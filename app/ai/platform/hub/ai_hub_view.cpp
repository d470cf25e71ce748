#include "app/ai/platform/hub/ai_hub_view.h"

#include "app/ui_kit/ui_kit_kept_scroller.h"

namespace qv::ai {

void AiHubView::show(const Json& bootstrap) {
  if (bootstrap == bootstrap_) return;
  bootstrap_ = bootstrap;
  markDirty();
}

Gtk::Widget* AiHubView::scrolled(Gtk::Widget* content) {
  // The viewport stays too: a new viewport for each content reconfigured the kept scroller's
  // adjustments, which made GTK fade overlay scrollbars that were gone (criticals after a dialog
  // closed) and put the page back at its top.
  auto& scroller = keyed<ui::KeptScroller>("scroll");
  scroller.showContent(*content);
  return &scroller;
}

std::optional<CliCheck> AiHubView::checkOf(const CatalogApp& app) {
  if (!app.cliEngine) return std::nullopt;
  const std::optional<CliCheck> check = watch(cliCheckProvider(*app.cliEngine));
  if (check) {
    lastChecks_[*app.cliEngine] = *check;
    return check;
  }
  const auto last = lastChecks_.find(*app.cliEngine);
  if (last == lastChecks_.end()) return std::nullopt;
  return last->second;
}

AppConnectionStatus AiHubView::statusOf(const CatalogApp& app, const Json& bootstrap) {
  return appConnectionStatus(app, bootstrap, checkOf(app));
}

}  // namespace qv::ai
