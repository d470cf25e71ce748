// The company machines panel: from its build to its first painted frame with 2,000 machines beside
// 20 (the median of a few rounds). The activity page with 60 runs kept: the 95th percentile of
// the frame-to-frame times while a run streams a delta every 5 ms, beside the same page idle and
// redrawn every frame. Run it under tests/support/with-desktop.
#include <gtkmm/main.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/ai/platform/activity/ai_activity_page.h"
#include "app/ai/platform/connections/ai_connections_machines_panel.h"
#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::bench {
namespace {

constexpr int kManyMachines = 2000;
constexpr int kFewMachines = 20;
// An odd count, so the median is one measured round and a single slow round does not set it.
constexpr int kRounds = 3;
constexpr int kKeptRuns = 60;
constexpr int kFrames = 120;
constexpr int kDeltaMs = 5;

// Lets a plain function that returns a widget serve as a View, so each page can be given a scope
// and built the way views are.
class PanelHost : public View {
 public:
  explicit PanelHost(std::function<Gtk::Widget*()> make) : make_(std::move(make)) {}

 protected:
  Gtk::Widget* build() override { return make_(); }

 private:
  std::function<Gtk::Widget*()> make_;
};

// Varies the rows by index so they are not all alike: machine 5 gets id 1005, offline, last seen
// 300, model "sonnet" and 1 channel, while machine 6 is online with an empty model and 2 channels.
Json machinesBootstrap(int n) {
  Json agents = Json::array();
  for (int i = 0; i < n; ++i) {
    agents.push_back({{"id", 1000 + i}, {"engine", "claude"}, {"device_name", "Máy " + std::to_string(i)},
                      {"owner", {{"name", "Nhân viên " + std::to_string(i)}}}, {"online", i % 3 == 0},
                      {"last_seen_ago", 60 * i}, {"cli_model", i % 2 ? "sonnet" : ""}, {"channels", i % 4}});
  }
  return Json{{"can_manage", true}, {"providers", Json::array()}, {"local_agents", agents}};
}

double machinesPanelMs(BenchWindow& shown, Scope& scope, int machines) {
  const Json bootstrap = machinesBootstrap(machines);
  const ai::CatalogApp& app = *ai::catalogAppById("claude");
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    // The window holds one child, so the panel of the last round, or of the last call, must go
    // before the next is added. The two frames waited for afterwards keep that removal out of the
    // timing.
    if (Gtk::Widget* old = shown.window.get_child()) delete old;
    shown.waitFrames(2);
    // Stays null until the first callback below has made the host; the readiness test relies on
    // that and answers false until then.
    PanelHost* holder = nullptr;
    times.push_back(shown.frames.timeFirstFrame(
        [&] {
          holder = Gtk::make_managed<PanelHost>([&] { return ai::buildCompanyMachinesPanel(app, bootstrap); });
          holder->setScope(&scope);
          auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
          scroller->add(*holder);
          shown.window.add(*scroller);
          shown.window.show_all();
          // Rebuilds pending views within the timed callback, so the panel's building counts
          // towards the figure.
          View::rebuildDirtyViews();
        },
        [&] { return holder && holder->get_child() && holder->get_child()->get_mapped(); },
        [](const bool& done) { pumpUntil([&] { return done; }); }));
  }
  return median(times);
}

// Returns kFrames intervals in milliseconds, which takes one paint more than that, since the first
// paint only sets the starting time. Paints at 0, 16 and 33 ms would give 16 and 17. Each paint
// but the last runs eachFrame and requests another frame, which keeps the chain going; pumpUntil
// holds the function here until it ends, as the callback refers to its locals.
std::vector<double> frameTimes(BenchWindow& shown, std::function<void()> eachFrame) {
  std::vector<double> times;
  std::int64_t last = 0;
  bool done = false;
  shown.frames.afterPaint = [&] {
    // Monotonic time is in microseconds, hence the division by 1000 below, and clock adjustments
    // do not disturb it.
    const std::int64_t now = g_get_monotonic_time();
    if (last) times.push_back(static_cast<double>(now - last) / 1000.0);
    last = now;
    if (static_cast<int>(times.size()) >= kFrames) {
      shown.frames.afterPaint = nullptr;
      done = true;
      return;
    }
    eachFrame();
    shown.frames.requestFrame();
  };
  shown.frames.requestFrame();
  pumpUntil([&] { return done; });
  return times;
}

// Both modes start from a reset tracker, show the same page with the same runs and redraw every
// frame, so they differ only in the delta timer. The run left open is there in the idle case too.
double activityFrameP95(BenchWindow& shown, Scope& scope, bool streaming) {
  ai::CliUsageTracker& tracker = ai::CliUsageTracker::instance();
  tracker.resetForTest();
  // Makes 59 finished runs; the live one started after the loop brings the total to kKeptRuns.
  for (int i = 0; i < kKeptRuns - 1; ++i) {
    ai::CliRunPtr run = tracker.beginRun("claude", "Yêu cầu số " + std::to_string(i), "Viết bằng AI");
    run->model = "claude-sonnet-4-5-20250929";
    run->inputTokens = 1000 + i;
    run->outputTokens = 200 + i;
    tracker.finishRun(run, std::string("Câu trả lời số ") + std::to_string(i), std::nullopt);
  }
  ai::CliRunPtr live = tracker.beginRun("claude", "Đang viết", "Việc từ hệ thống");
  if (Gtk::Widget* old = shown.window.get_child()) delete old;
  auto* holder = Gtk::make_managed<PanelHost>([] { return ai::buildCliLimitsPage(); });
  holder->setScope(&scope);
  shown.window.add(*holder);
  shown.window.show_all();
  // Lets the new page's first frames pass, so that building it does not enter the percentile.
  shown.waitFrames(10);
  Timer deltas;
  if (streaming) {
    // At 60 frames a second about three deltas fall between two frames. The live text keeps
    // growing through the measurement, so later deltas work on a longer answer.
    deltas.startPeriodic(kDeltaMs, [&] {
      live->text += "một đoạn chữ mới ";
      tracker.notifySoon();
    });
  }
  // Invalidates the whole window on each paint, so the idle figure also includes a full redraw and
  // is a fair base for the streaming one.
  const std::vector<double> times = frameTimes(shown, [&] { gtk_widget_queue_draw(GTK_WIDGET(shown.window.gobj())); });
  // Stops the deltas before the run is finished, so no text is appended to a finished run.
  deltas.cancel();
  tracker.finishRun(live, std::string("xong"), std::nullopt);
  return percentile95(times);
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  qv::bench::BenchShellSession session("qv-bench-ai-activity");
  std::unique_ptr<qv::Scope> scope = session.accountScope();
  qv::bench::BenchWindow shown(1100, 800);
  const double few = qv::bench::machinesPanelMs(shown, *scope, qv::bench::kFewMachines);
  const double many = qv::bench::machinesPanelMs(shown, *scope, qv::bench::kManyMachines);
  const double idle = qv::bench::activityFrameP95(shown, *scope, false);
  const double streaming = qv::bench::activityFrameP95(shown, *scope, true);
  // The page still on screen was given *scope, so it is deleted here while the scope and session
  // are alive.
  if (Gtk::Widget* old = shown.window.get_child()) delete old;
  std::printf("machines panel, 2,000 machines: %.1f ms vs 20 machines: %.1f ms = %.2fx\n", many, few,
              many / std::max(few, 0.001));
  std::printf("activity page while a run streams, frame p95: %.1f ms vs the idle page: %.1f ms = %.2fx\n", streaming,
              idle, streaming / std::max(idle, 0.001));
  return 0;
}
