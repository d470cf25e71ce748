// The board half of bench_tasks, in one real window (run it under tests/support/with-desktop):
// - board open: from choosing the board to the end of the first frame that shows cards, for a
//   project of 10,000 tasks in 6 columns against one of 100, each the median of five openings;
// - board scroll p95: the 95th percentile of the frames of a scroll of the fullest column from
//   top to bottom in 300 frames, driven per frame by a tick callback, each from the tick to the
//   end of paint, over 10,000 tasks against 100.
// The answers are handed in through the board loader's override, so only the screen is timed.
#include <glib.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/planning/planning_board.h"
#include "app/planning/planning_ui_board.h"
#include "app/planning/planning_ui_board_column.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "bench/tasks/bench_tasks.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {

namespace {

using tasks::kFew;
using tasks::kMany;
using tasks::kOpenRuns;
using tasks::kScrollFrames;

constexpr int kColumns = 6;

// A board answer of n tasks: half in the first column, the rest spread over the others, with the
// badges, checklists and people a real project's cards carry.
planning::BoardLoad boardOf(int n) {
  Json columns = Json::array();
  for (int c = 0; c < kColumns; ++c) {
    columns.push_back({{"code", "s" + std::to_string(c)},
                       {"name", "Bước " + std::to_string(c + 1)},
                       {"color", "#0EA5E9"},
                       {"tasks", Json::array()}});
  }
  for (int i = 0; i < n; ++i) {
    const int c = i < n / 2 ? 0 : 1 + i % (kColumns - 1);
    columns[c]["tasks"].push_back({{"id", 100000 + i},
                                   {"title", "Hạng mục thi công số " + std::to_string(i)},
                                   {"status", columns[c]["code"]},
                                   {"priority", 1 + i % 4},
                                   {"due_date", "2027-01-15T17:00:00"},
                                   {"checklist_total", 4},
                                   {"checklist_done", i % 5},
                                   {"checklist_preview", Json::array({{{"title", "Chuẩn bị vật tư"}, {"completed", true}}})},
                                   {"tags", Json::array({"móng", "đợt 2"})},
                                   {"assignees", Json::array({{{"id", 1}, {"name", "Lan Anh"}}})}});
  }
  planning::BoardLoad load;
  load.load.value = Json{{"sequential", true}, {"columns", columns}};
  return load;
}

class BoardRun {
 public:
  explicit BoardRun(int tasks)
      : scope_(std::vector<HolderOverride>{override(planning::projectBoardProvider("1"), boardOf(tasks))}) {}

  // Milliseconds from choosing the board to the end of the first frame with cards.
  double open() {
    close();
    shown_.waitFrames(1);
    return shown_.frames.timeFirstFrame(
        [&] {
          board_ = Gtk::make_managed<planning::ProjectBoard>(1);
          board_->setScope(&scope_);
          shown_.window.add(*board_);
          board_->show_all();
        },
        [&] {
          View::rebuildDirtyViews();
          return board_ && !board_->columns().empty() && !board_->columns()[0]->list().rowsWithWidgets().empty();
        },
        pumpRebuildingViews);
  }

  // Each frame's milliseconds of a scroll of the first column from top to bottom.
  std::vector<double> scroll() {
    VirtualList& list = board_->columns()[0]->list();
    auto adjustment = list.verticalAdjustment();
    adjustment->set_value(0);
    shown_.waitFrames(3);
    std::vector<double> frames;
    int frame = 0;
    std::int64_t tickStart = 0;
    bool done = false;
    const guint tick = list.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
      tickStart = g_get_monotonic_time();
      const double end = adjustment->get_upper() - adjustment->get_page_size();
      adjustment->set_value(end * frame / (kScrollFrames - 1));
      return true;
    });
    shown_.frames.afterPaint = [&] {
      if (tickStart == 0) return;
      frames.push_back(static_cast<double>(g_get_monotonic_time() - tickStart) / 1000.0);
      tickStart = 0;
      if (++frame == kScrollFrames) {
        shown_.frames.afterPaint = nullptr;
        done = true;
      }
    };
    pumpUntil([&] { return done; });
    list.remove_tick_callback(tick);
    return frames;
  }

 private:
  void close() {
    if (!board_) return;
    gtk_widget_destroy(GTK_WIDGET(board_->gobj()));
    board_ = nullptr;
  }

  Scope scope_;
  BenchWindow shown_{1320, 840};
  planning::ProjectBoard* board_ = nullptr;
};

}  // namespace

int runBoardBench() {
  BoardRun few(kFew);
  BoardRun many(kMany);
  std::vector<double> fewOpen, manyOpen;
  for (int i = 0; i < kOpenRuns; ++i) {
    fewOpen.push_back(few.open());
    manyOpen.push_back(many.open());
  }
  const double fewScroll = percentile95(few.scroll());
  const double manyScroll = percentile95(many.scroll());
  const double openMany = median(manyOpen);
  const double openFew = median(fewOpen);
  std::printf("board open, 10,000 tasks: %.1f ms vs 100 tasks: %.1f ms = %.2fx\n", openMany, openFew,
              openMany / std::max(openFew, 0.001));
  std::printf("board scroll p95, 10,000 tasks: %.1f ms vs 100 tasks: %.1f ms = %.2fx\n", manyScroll, fewScroll,
              manyScroll / std::max(fewScroll, 0.001));
  return 0;
}

}  // namespace qv::bench
