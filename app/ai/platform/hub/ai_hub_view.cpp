#include "app/ai/platform/hub/ai_hub_view.h"

#include <gtkmm/scrolledwindow.h>

namespace qv::ai {

void AiHubView::show(const Json& bootstrap) {
  if (bootstrap == bootstrap_) return;
  bootstrap_ = bootstrap;
  markDirty();
}

Gtk::Widget* AiHubView::scrolled(Gtk::Widget* content) {
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroll", [] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return made;
  });
  destroyChildren(scroller);
  scroller.add(*content);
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
