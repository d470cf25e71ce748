// The virtual list with 100,000 rows of varying height (labels of 1 to 4 lines) beside the same
// list with 100 rows, in one run and one real window (run it under tests/support/with-desktop):
// - first rows: from creating the list to the end of the first frame that drew rows;
// - frame times of a scroll from top to bottom in a fixed number of frames, driven per frame by
//   a tick callback, each measured from the tick (before layout) to the end of paint.
// The headline figures are wall-clock time; the interface thread's CPU time per frame is
// printed too, since on a loaded machine other processes show up only in the wall clock.
#include <gtk/gtk.h>
#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_frames.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace {

constexpr std::size_t kManyRows = 100'000;
constexpr std::size_t kFewRows = 100;
constexpr int kFirstRowsRuns = 7;  // odd, for a plain median
constexpr int kScrollRuns = 4;
constexpr int kScrollFrames = 240;  // the same for both lists: 4 s at 60 frames a second

std::int64_t nowMicros() { return g_get_monotonic_time(); }

// CPU time of the interface thread: what a frame cost, without the time other processes took
// the core away. Printed beside the wall-clock figures.
std::int64_t threadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

struct Frame {
  double wallMs;
  double cpuMs;
};

// 1 to 4 lines, spread without a visible pattern.
int linesOf(std::size_t index) { return 1 + static_cast<int>((index * 2654435761u >> 7) % 4); }

qv::VirtualListRows makeRows() {
  qv::VirtualListRows rows;
  rows.create = [](int) -> Gtk::Widget* {
    auto* label = new Gtk::Label();
    label->set_xalign(0);
    label->set_margin_top(4);
    label->set_margin_bottom(4);
    return label;
  };
  rows.bind = [](Gtk::Widget& widget, std::size_t index) {
    std::string text = "Message " + std::to_string(index);
    for (int line = 1; line < linesOf(index); ++line) text += "\nline " + std::to_string(line + 1) + " of the message";
    static_cast<Gtk::Label&>(widget).set_text(text);
  };
  rows.estimateHeight = [](std::size_t) { return 44; };
  return rows;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t rank = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(rank, values.size() - 1)];
}

void runUntil(const bool& done) {
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

class Bench {
 public:
  Bench() {
    window_.set_default_size(480, 640);
    window_.add(scrolled_);
    scrolled_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    window_.show_all();
    frames_.attach(GTK_WIDGET(window_.gobj()));
    waitFrames(5);  // mapped and settled
  }

  // Milliseconds from creating the list to the end of the first frame that drew its rows.
  double firstRows(std::size_t count) {
    double result = 0;
    bool done = false;
    onIdle([&] {
      const std::int64_t start = nowMicros();
      list_ = std::make_unique<qv::VirtualList>(count, makeRows());
      bool drewRows = false;
      list_->signal_draw().connect(
          [&](const Cairo::RefPtr<Cairo::Context>&) {
            drewRows = drewRows || !list_->rowsWithWidgets().empty();
            return false;
          },
          false);
      scrolled_.add(*list_);
      list_->show();
      frames_.afterPaint = [&, start] {
        if (!drewRows) return;
        result = static_cast<double>(nowMicros() - start) / 1000.0;
        frames_.afterPaint = nullptr;
        done = true;
      };
    });
    runUntil(done);
    return result;
  }

  // Scrolls the current list from top to bottom in kScrollFrames frames; returns each frame's
  // milliseconds from its tick to the end of its paint.
  std::vector<Frame> scroll() {
    std::vector<Frame> frames;
    int frame = 0;
    std::int64_t tickStart = 0;
    std::int64_t tickCpu = 0;
    bool done = false;
    auto adjustment = list_->verticalAdjustment();
    adjustment->set_value(0);
    waitFrames(3);
    const guint tick = list_->add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
      tickStart = nowMicros();
      tickCpu = threadCpuMicros();
      const double end = adjustment->get_upper() - adjustment->get_page_size();
      adjustment->set_value(end * frame / (kScrollFrames - 1));
      return true;
    });
    frames_.afterPaint = [&] {
      if (tickStart == 0) return;
      frames.push_back({static_cast<double>(nowMicros() - tickStart) / 1000.0,
                        static_cast<double>(threadCpuMicros() - tickCpu) / 1000.0});
      tickStart = 0;
      if (++frame == kScrollFrames) {
        frames_.afterPaint = nullptr;
        done = true;
      }
    };
    runUntil(done);
    list_->remove_tick_callback(tick);
    return frames;
  }

  void dropList() {
    scrolled_.remove();
    list_.reset();
    waitFrames(3);
  }

  std::size_t widgetsCreated() const { return list_->createdWidgetCount(); }

 private:
  void waitFrames(int n) { frames_.waitFrames(n, runUntil); }

  // Runs work from an idle right after a frame, so every run starts at the same point of the
  // frame cycle.
  void onIdle(std::function<void()> work) {
    waitFrames(1);
    Glib::signal_idle().connect_once(std::move(work));
  }

  Gtk::Window window_;
  Gtk::ScrolledWindow scrolled_;
  std::unique_ptr<qv::VirtualList> list_;
  qv::bench::AfterPaintHook frames_;
};

struct Figures {
  std::vector<double> firstRows;
  std::vector<double> frameWall;
  std::vector<double> frameCpu;
  std::size_t widgets = 0;
};

void printFigure(const char* name, double many, double few) {
  std::printf("%s: %.2f ms vs %zu rows: %.2f ms = %.2fx\n", name, many, kFewRows, few, few > 0 ? many / few : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "bench_virtual_list: no display (run it under tests/support/with-desktop)\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  Bench bench;
  Figures many, few;
  // Alternate the lists so drift of the machine touches both alike.
  for (int run = 0; run < kFirstRowsRuns; ++run) {
    for (auto [count, figures] : {std::pair{kManyRows, &many}, std::pair{kFewRows, &few}}) {
      figures->firstRows.push_back(bench.firstRows(count));
      if (run < kScrollRuns) {
        for (const Frame& frame : bench.scroll()) {
          figures->frameWall.push_back(frame.wallMs);
          figures->frameCpu.push_back(frame.cpuMs);
        }
        figures->widgets = std::max(figures->widgets, bench.widgetsCreated());
      }
      bench.dropList();
    }
  }
  std::printf("rows: %zu vs %zu; widgets created: %zu vs %zu; frames measured: %zu each\n", kManyRows, kFewRows,
              many.widgets, few.widgets, many.frameWall.size());
  printFigure("median frame cpu", percentile(many.frameCpu, 0.5), percentile(few.frameCpu, 0.5));
  printFigure("p95 frame cpu", percentile(many.frameCpu, 0.95), percentile(few.frameCpu, 0.95));
  printFigure("first rows", percentile(many.firstRows, 0.5), percentile(few.firstRows, 0.5));
  printFigure("median frame", percentile(many.frameWall, 0.5), percentile(few.frameWall, 0.5));
  printFigure("p95 frame", percentile(many.frameWall, 0.95), percentile(few.frameWall, 0.95));
  return 0;
}
