// The project timeline (day scale): the first frame with bars and a scroll to the last row.
#include <cstdio>
#include <string>

#include "app/planning/planning_timeline.h"
#include "app/planning/planning_ui_timeline.h"
#include "bench/tasks/bench_tasks.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench::tasks {
namespace {

// Builds a made-up project of a given size, hands it to the timeline through an overridden
// provider, and times opening and scrolling it in the shared window. One measurement opens the
// widget several times, then scrolls the last one opened, so the opens have to come first. Two
// sizes are measured one after the other and printed with their ratio.
constexpr std::int64_t kProjectId = 1;

// count tasks in phases of 20, each phase over its tasks, spread over a year around today.
planning::TimelineLoad timelineOf(int count) {
  Json tasks = Json::array();
  const core::CalendarDate today = core::TimeZone::local().today();
  int phase = 0;
  for (int i = 0; i < count; ++i) {
    const bool isPhase = i % 20 == 0;
    // Ids start at 1, so parent 0 matches no task: i = 20 becomes phase 21, and i = 21 to 39 get
    // parent 21.
    if (isPhase) phase = i + 1;
    // The offset runs from -180 to 184 days: i = 52 gives 364 - 180 = 184, and i = 53 wraps to 6 -
    // 180 = -174.
    const core::CalendarDate start = core::addDays(today, (i * 7) % 365 - 180);
    char first[16], end[16];
    const core::CalendarDate last = core::addDays(start, 1 + i % 9);
    std::snprintf(first, sizeof first, "%04d-%02d-%02d", start.year, start.month, start.day);
    std::snprintf(end, sizeof end, "%04d-%02d-%02d", last.year, last.month, last.day);
    tasks.push_back(Json{{"id", i + 1}, {"parent", isPhase ? 0 : phase}, {"text", "Công việc số " + std::to_string(i + 1)},
                         {"uid", "CV-" + std::to_string(i + 1)}, {"start_date", first}, {"end_date", end},
                         {"is_phase", isPhase}, {"can_edit", true}, {"progress", (i % 10) / 10.0},
                         {"status_color", "#3B82F6"}, {"status_name", "Đang làm"},
                         {"assigned_users", Json::array({{{"id", i % 7}, {"name", "Người " + std::to_string(i % 7)}}})}});
  }
  planning::TimelineLoad load;
  load.value = std::make_shared<const Json>(Json{{"data", std::move(tasks)}});
  load.answer = 1;
  return load;
}

struct Measured {
  double open = 0;
  double scrollP95 = 0;
};

Measured measure(BenchWindow& shown, int count) {
  auto scope = answeredScope({override(planning::projectTimelineProvider(std::to_string(kProjectId)), timelineOf(count))});
  std::vector<double> opens;
  // Not owned here; the scroll below dereferences it, so kOpenRuns must be at least 1.
  planning::ProjectTimeline* timeline = nullptr;
  for (int run = 0; run < kOpenRuns; ++run) {
    opens.push_back(timeOpen(
        shown,
        [&] {
          timeline = Gtk::make_managed<planning::ProjectTimeline>(kProjectId);
          timeline->setScope(scope.get());
          return timeline;
        },
        [&] { return timeline->barList() && !timeline->barList()->rowsWithWidgets().empty(); }));
  }
  std::vector<double> p95;
  for (int round = 0; round < kScrollRounds; ++round) {
    p95.push_back(percentile95(
        scrollFrameTimes(shown, *timeline->barList(), timeline->barList()->verticalAdjustment(), kScrollFrames)));
  }
  // The timeline holds a raw pointer to the scope, so it leaves the window before the scope is
  // disposed.
  shown.window.remove();
  shown.waitFrames(2);
  scope->dispose();
  return {median(opens), median(p95)};
}

}  // namespace

void benchTimeline(BenchWindow& shown) {
  const Measured few = measure(shown, kFew);
  const Measured many = measure(shown, kMany);
  // The task counts in the text are literals and do not follow kFew and kMany.
  std::printf("timeline open, 10,000 tasks: %.1f ms vs 100 tasks: %.1f ms = %.2fx\n", many.open, few.open,
              few.open > 0 ? many.open / few.open : 0.0);
  std::printf("timeline scroll p95, 10,000 tasks: %.1f ms vs 100 tasks: %.1f ms = %.2fx\n", many.scrollP95,
              few.scrollP95, few.scrollP95 > 0 ? many.scrollP95 / few.scrollP95 : 0.0);
}

}  // namespace qv::bench::tasks
