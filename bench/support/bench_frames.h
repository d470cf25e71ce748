// The after-paint moment of one window's frame clock, for the benchmarks that time frames.
#pragma once

#include <gtk/gtk.h>

#include <glib.h>

#include <cstdint>
#include <functional>

namespace qv::bench {

// The main loop, waiting for events, until done holds.
inline void pumpUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

class AfterPaintHook {
 public:
  // Follows the frame clock of a shown window.
  void attach(GtkWidget* window) {
    clock_ = gtk_widget_get_frame_clock(window);
    g_signal_connect(clock_, "after-paint", G_CALLBACK(&AfterPaintHook::afterPaintCb), this);
  }
  GdkFrameClock* clock() const { return clock_; }
  // Asks for one more frame of the clock.
  void requestFrame() { gdk_frame_clock_request_phase(clock_, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT); }
  // Runs after each painted frame while set; it may clear or replace itself.
  std::function<void()> afterPaint;

  // Waits until n frames were painted; runUntil(done) runs the main loop until done holds.
  template <class RunUntil>
  void waitFrames(int n, RunUntil runUntil) {
    int seen = 0;
    bool done = false;
    afterPaint = [&] {
      if (++seen == n) {
        afterPaint = nullptr;
        done = true;
      } else {
        requestFrame();
      }
    };
    requestFrame();
    runUntil(done);
  }

  // Milliseconds from show, run on idle, to the end of the first painted frame after which
  // drawn() holds; runUntil(done) runs the main loop until done holds.
  template <class RunUntil>
  double timeFirstFrame(std::function<void()> show, std::function<bool()> drawn, RunUntil runUntil) {
    double result = 0;
    bool done = false;
    std::int64_t start = 0;
    struct Start {
      std::function<void()> run;
    } begin{[&] {
      start = g_get_monotonic_time();
      show();
      afterPaint = [&] {
        if (!drawn()) return requestFrame();
        result = static_cast<double>(g_get_monotonic_time() - start) / 1000.0;
        afterPaint = nullptr;
        done = true;
      };
      requestFrame();
    }};
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer data) -> gboolean {
      static_cast<Start*>(data)->run();
      return G_SOURCE_REMOVE;
    }, &begin, nullptr);
    runUntil(done);
    return result;
  }

 private:
  static void afterPaintCb(GdkFrameClock*, gpointer self) {
    auto* hook = static_cast<AfterPaintHook*>(self);
    if (hook->afterPaint) {
      auto callback = hook->afterPaint;  // may clear itself
      callback();
    }
  }

  GdkFrameClock* clock_ = nullptr;
};

}  // namespace qv::bench
