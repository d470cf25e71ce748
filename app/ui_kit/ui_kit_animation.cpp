/*
 * Drives one value from a periodic timer. animateTo() and repeat() only record a start time and
 * the range; step() works the value out from the time elapsed, so a late tick skips ahead instead
 * of lengthening the run. set() and stop() cancel the timer.
 */
#include "app/ui_kit/ui_kit_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/clock/platform_clock.h"

namespace qv::ui {
namespace {
constexpr std::int64_t kFrameMs = 16;  // about one frame at 60 Hz
}

double Curve::at(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  // Solve x(s) = t for s by bisection, then give y(s).
  auto bez = [](double a, double b, double s) { return 3 * a * (1 - s) * (1 - s) * s + 3 * b * (1 - s) * s * s + s * s * s; };
  // Forty halvings narrow s far below anything visible. The search needs x(s) never to fall, which
  // holds while x1 and x2 lie within 0 to 1.
  double lo = 0, hi = 1, s = t;
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (bez(x1, x2, s) < t) {
      lo = s;
    } else {
      hi = s;
    }
  }
  return bez(y1, y2, s);
}

Animation::Animation(Gtk::Widget& owner, std::function<void()> onStep) : onStep_(std::move(onStep)), timer_(owner) {}

void Animation::set(double v) {
  timer_.cancel();
  repeating_ = false;
  value_ = v;
  if (onStep_) onStep_();
}

void Animation::animateTo(double target, std::int64_t durationMs, Curve curve) {
  repeating_ = false;
  // Starting from the current value lets a new target take over in mid-run without a jump; a timer
  // already running is kept.
  from_ = value_;
  to_ = target;
  curve_ = curve;
  // At least 1, because step() divides by it.
  durationMs_ = std::max<std::int64_t>(1, durationMs);
  startUs_ = clock().monotonicMicros();
  if (!timer_.active()) timer_.startPeriodic(kFrameMs, [this] { step(); });
}

void Animation::repeat(std::int64_t periodMs, bool reverse) {
  repeating_ = true;
  reverse_ = reverse;
  from_ = 0;
  to_ = 1;
  curve_ = Curve::linear();
  durationMs_ = std::max<std::int64_t>(1, periodMs);
  startUs_ = clock().monotonicMicros();
  if (!timer_.active()) timer_.startPeriodic(kFrameMs, [this] { step(); });
}

void Animation::stop() {
  timer_.cancel();
  repeating_ = false;
}

void Animation::step() {
  double elapsed = (clock().monotonicMicros() - startUs_) / 1000.0;
  double t = elapsed / static_cast<double>(durationMs_);
  if (repeating_) {
    // At 1.25 periods the cycle is 1 and t is 0.25, which reverse turns into 0.75.
    double cycles = std::floor(t);
    t -= cycles;
    // With reverse, odd cycles run back from 1 to 0.
    value_ = reverse_ && static_cast<long>(cycles) % 2 == 1 ? 1 - t : t;
  } else if (t >= 1) {
    // Ends exactly on the target. The timer is cancelled before the callback, so running() is
    // already false there.
    value_ = to_;
    timer_.cancel();
  } else {
    value_ = from_ + (to_ - from_) * curve_.at(t);
  }
  if (onStep_) onStep_();
}

}  // namespace qv::ui
