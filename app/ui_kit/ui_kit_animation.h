// A value that runs toward a target over a duration along a cubic curve, stepped by a toolkit
// timer that belongs to the owning widget (so it stops with it). Time comes from qv::clock().
#pragma once

#include <cstdint>
#include <functional>

#include "engine/toolkit/toolkit_timer.h"

namespace qv::ui {

// A cubic Bézier easing curve through (0,0), (x1,y1), (x2,y2), (1,1).
struct Curve {
  double x1, y1, x2, y2;
  double at(double t) const;
  static Curve linear() { return {0, 0, 1, 1}; }
  static Curve easeOut() { return {0, 0, 0.58, 1}; }
  static Curve easeOutCubic() { return {0.215, 0.61, 0.355, 1.0}; }
  static Curve easeInCubic() { return {0.55, 0.055, 0.675, 0.19}; }
};

class Animation {
 public:
  // onStep runs after each change of value(), on the interface thread.
  Animation(Gtk::Widget& owner, std::function<void()> onStep);

  double value() const { return value_; }
  bool running() const { return timer_.active(); }
  // Jumps to v and stops.
  void set(double v);
  // Runs from the current value to target in durationMs along curve.
  void animateTo(double target, std::int64_t durationMs, Curve curve);
  // Runs 0 -> 1 over periodMs again and again (glows, pulses) until stop().
  void repeat(std::int64_t periodMs, bool reverse = false);
  void stop();

 private:
  void step();

  std::function<void()> onStep_;
  Timer timer_;
  double value_ = 0;
  double from_ = 0;
  double to_ = 0;
  std::int64_t startUs_ = 0;
  std::int64_t durationMs_ = 0;
  Curve curve_ = Curve::linear();
  bool repeating_ = false;
  bool reverse_ = false;
};

}  // namespace qv::ui
