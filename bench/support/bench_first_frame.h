// The time from building a widget in a fresh window to the end of the first frame after which a
// condition holds (its rows drawn, its cards mapped): the median of a few runs, each in a window
// of its own, the widget inside a root view that carries the account's scope.
#pragma once

#include <gtkmm/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_view.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {

// A shown window whose frames are timed.
struct FirstFrameWindow {
  FirstFrameWindow(Scope* scope, int width, int height) {
    window.set_default_size(width, height);
    window.show_all();
    frames.attach(GTK_WIDGET(window.gobj()));
    frames.waitFrames(2, [](const bool& done) { pumpUntil([&] { return done; }); });
    root.setScope(scope);
  }
  // A view holding the timed widget, so views inside it find the account's scope.
  struct Root : View {
    Gtk::Widget* child = nullptr;
    Gtk::Widget* build() override { return child; }
  };
  Gtk::Window window;
  AfterPaintHook frames;
  Root root;
};

// Milliseconds from make() to the end of the first frame after which drawn() holds; the median of
// runs, each in a new width x height window.
inline double timeFirstFrame(Scope* scope, const std::function<Gtk::Widget*()>& make, const std::function<bool()>& drawn,
                             int runs, int width, int height) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    auto shown = std::make_unique<FirstFrameWindow>(scope, width, height);
    times.push_back(shown->frames.timeFirstFrame(
        [&] {
          shown->root.child = make();
          shown->window.add(shown->root);
          shown->root.markDirty();
          View::rebuildDirtyViews();
          shown->root.show_all();
        },
        drawn, [](const bool& done) { pumpUntil([&] { return done; }); }));
    shown->window.remove();
  }
  return median(times);
}

// Whether a virtual list below widget shows rows past its first two: its rows are drawn.
inline bool virtualListRowsShown(Gtk::Widget& widget) {
  if (auto* list = dynamic_cast<VirtualList*>(&widget)) {
    for (std::size_t index : list->rowsWithWidgets()) {
      if (index >= 2 && list->widgetFor(index) && list->widgetFor(index)->get_mapped()) return true;
    }
    return false;
  }
  bool found = false;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    container->forall([&](Gtk::Widget& child) { found = found || virtualListRowsShown(child); });
  }
  return found;
}

// The median of runs of work, in milliseconds.
inline double medianMillisOf(const std::function<void()>& work, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return median(times);
}

}  // namespace qv::bench
