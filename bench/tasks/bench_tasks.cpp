// The planning screens of a 10,000-task project beside a 100-task one, and the people picker of a
// 1,000-person staff beside a 50-person one, in one run.
#include "bench/tasks/bench_tasks.h"

#include <gtkmm/main.h>

#include <algorithm>

#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::bench::tasks {

std::unique_ptr<Scope> answeredScope(std::vector<HolderOverride> answers) {
  std::vector<HolderOverride> overrides = qv::tasks::tasksAccountLocals();
  for (HolderOverride& answer : answers) overrides.push_back(std::move(answer));
  return std::make_unique<Scope>(std::move(overrides));
}

double timeOpen(BenchWindow& shown, const std::function<Gtk::Widget*()>& make, const std::function<bool()>& drawn) {
  if (shown.window.get_child()) shown.window.remove();
  shown.waitFrames(2);
  return shown.frames.timeFirstFrame(
      [&] {
        Gtk::Widget* view = make();
        shown.window.add(*view);
        view->show_all();
      },
      [&] {
        View::rebuildDirtyViews();
        return drawn();
      },
      pumpRebuildingViews);
}

}  // namespace qv::bench::tasks

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  qv::bench::BenchWindow shown(1320, 840);
  qv::bench::tasks::benchTimeline(shown);
  const int board = qv::bench::runBoardBench();
  qv::bench::runPeoplePickerBench();
  return board;
}
