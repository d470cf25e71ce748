// The base of the hub's views that judge apps: it watches this machine's check of an app's
// command-line AI, so a new check rebuilds the view.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/ai/platform/hub/ai_hub_status.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

// The AI bootstrap map as its loader has it: the last map (also while a reload runs and after a
// failed one), and the failure of the last read when it failed (its text and HTTP status).
struct HubBootstrapLoad {
  std::optional<Json> map;
  std::optional<std::string> error;
  std::optional<int> status;
};

class AiHubView : public View {
 public:
  // The AI bootstrap map the view shows; it rebuilds when the map changed.
  void show(const Json& bootstrap);

 protected:
  Json bootstrap_ = Json::object();

  HubBootstrapLoad watchedBootstrap();
  // content in a vertical scroller kept across rebuilds, so a reload keeps the place scrolled to.
  Gtk::Widget* scrolled(Gtk::Widget* content);
  // The app's engine's check, the last one this view saw while a new look-up runs; none for an
  // app without an engine, or before the first look-up answered.
  std::optional<CliCheck> checkOf(const CatalogApp& app);
  // appConnectionStatus with the watched check.
  AppConnectionStatus statusOf(const CatalogApp& app, const Json& bootstrap);
  // The review statistics of the last 7 days, the last answer available; none before one.
  std::optional<Json> watchedReviewStats();

 private:
  std::map<std::string, CliCheck> lastChecks_;
};

}  // namespace qv::ai
