// The time from building a widget in a fresh window to the end of the first frame after which a
// condition holds (its rows drawn, its cards mapped): the median of a few runs, each in a window
// of its own, the widget inside a root view that carries the account's scope.
#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_view.h"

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

}  // namespace qv::bench
