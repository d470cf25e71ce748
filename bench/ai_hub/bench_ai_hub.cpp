// The AI & apps hub opened over a bootstrap map of 2,000 server keys and 1,000 staff machines
// beside one of 20 keys and 10 machines, in a real window (run it under
// tests/support/with-desktop): from showing the hub on its store to the end of the first frame
// with the store's cards on screen, the median of five openings. The map is handed in through the
// loader's override, so only the screen is timed. Exits 1 when the large figure is over twice the
// small one.
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ai/platform/hub/ai_hub_page.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/store/ai_store_app_card.h"
#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"

namespace qv::bench::aihub {
namespace {

constexpr int kOpenRuns = 5;
constexpr double kMostRatio = 2.0;
const char* const kVendors[] = {"claude", "openai", "deepseek", "grok", "gemini", "ollama"};
const char* const kEngines[] = {"claude", "codex"};

Json bootstrapOf(int keys, int machines) {
  Json providers = Json::array();
  for (int i = 0; i < keys; ++i) {
    providers.push_back({{"id", i + 1},
                         {"name", "Key " + std::to_string(i + 1)},
                         {"vendor", kVendors[i % 6]},
                         {"model", "model-" + std::to_string(i % 7)},
                         {"is_active", i % 3 != 0},
                         {"is_default", i == 1},
                         {"status", i % 5 == 0 ? "error" : "healthy"},
                         {"channels", i % 4}});
  }
  Json agents = Json::array();
  for (int i = 0; i < machines; ++i) {
    agents.push_back({{"id", 10'000 + i},
                      {"engine", kEngines[i % 2]},
                      {"device_id", "desk-" + std::to_string(i)},
                      {"device_name", "Máy " + std::to_string(i)},
                      {"online", i % 2 == 0},
                      {"is_active", true}});
  }
  return {{"providers", providers},
          {"local_agents", agents},
          {"drive_accounts", Json::array({{{"id", "D1"}}})},
          {"mail_accounts", Json::array({{{"id", "G1"}, {"provider", "gmail"}}})}};
}

bool storeDrawn(Gtk::Widget& root) {
  if (root.get_name() == "store-app-card-gdrive") return root.get_mapped();
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (!container) return false;
  for (Gtk::Widget* child : container->get_children()) {
    if (storeDrawn(*child)) return true;
  }
  return false;
}

class HubRun {
 public:
  HubRun(BenchShellSession& account, BenchWindow& shown, int keys, int machines) : shown_(shown) {
    std::vector<HolderOverride> overrides = shell::shellAccountLocals();
    overrides.push_back(override(session::sessionProvider, &account.session()));
    ai::AiMapLoad load;
    load.value = bootstrapOf(keys, machines);
    load.loading = false;
    overrides.push_back(override(ai::aiBootstrapProvider, std::move(load)));
    scope_ = std::make_unique<Scope>(std::move(overrides));
  }
  ~HubRun() { scope_->dispose(); }
  HubRun(const HubRun&) = delete;
  HubRun& operator=(const HubRun&) = delete;

  // Milliseconds from showing the hub to the end of the first frame with the store's last card.
  double open() {
    if (Gtk::Widget* before = shown_.window.get_child()) gtk_widget_destroy(GTK_WIDGET(before->gobj()));
    shown_.waitFrames(2);
    ai::AiHubPage* page = nullptr;
    return shown_.frames.timeFirstFrame(
        [&] {
          page = Gtk::make_managed<ai::AiHubPage>();
          page->setScope(scope_.get());
          shown_.window.add(*page);
          page->show_all();
        },
        [&] { return page && storeDrawn(*page); }, pumpRebuildingViews);
  }

 private:
  BenchWindow& shown_;
  std::unique_ptr<Scope> scope_;
};

int run() {
  BenchShellSession account("qv-bench-ai-hub");
  BenchWindow shown(1320, 840);
  HubRun few(account, shown, 20, 10);
  HubRun many(account, shown, 2'000, 1'000);
  std::vector<double> fewOpen, manyOpen;
  for (int i = 0; i < kOpenRuns; ++i) {
    fewOpen.push_back(few.open());
    manyOpen.push_back(many.open());
  }
  if (Gtk::Widget* last = shown.window.get_child()) gtk_widget_destroy(GTK_WIDGET(last->gobj()));
  shown.waitFrames(2);
  const double manyMs = median(manyOpen), fewMs = median(fewOpen);
  const double ratio = manyMs / std::max(fewMs, 0.001);
  std::printf("hub open, 2,000 keys and 1,000 machines: %.1f ms vs 20 keys and 10 machines: %.1f ms = %.2fx\n", manyMs,
              fewMs, ratio);
  std::fflush(stdout);
  if (ratio <= kMostRatio) return 0;
  std::fprintf(stderr, "bench_ai_hub: hub open is over %.0fx\n", kMostRatio);
  return 1;
}

}  // namespace
}  // namespace qv::bench::aihub

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::setAssetsFolder(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  return qv::bench::aihub::run();
}
