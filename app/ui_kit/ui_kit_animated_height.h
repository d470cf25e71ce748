// A frame whose height follows its child's with a short run instead of a jump: when the child's
// natural height changes, the frame's runs from the height shown to the new one over the
// duration along the curve (timers on qv::clock()). Meanwhile the child is laid out at its own
// height from the top and clipped to the frame. The child's first height is taken as it is, and
// so is a height that comes after none, unless the frame runs from nothing (a strip that appears
// and goes, such as a tool strip shown while something is being edited).
#pragma once

#include <gtkmm/bin.h>

#include <cstdint>

#include "app/ui_kit/ui_kit_animation.h"

namespace qv::ui {

class AnimatedHeight : public Gtk::Bin {
 public:
  AnimatedHeight(std::int64_t durationMs, Curve curve, bool runsFromNothing = false);
  // The height the frame asks for now.
  int shownHeight() const;
  // The child's natural height it runs toward; -1 before the first layout, 0 while it has none.
  int targetHeight() const { return target_; }
  bool running() const { return height_.running(); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  // The child's natural height at width (its minimum when that is larger); 0 without a child.
  int childHeightFor(int width) const;
  // The child's height is shown as it is: nothing to run from yet.
  bool settled() const { return target_ < 0 || (target_ == 0 && !runsFromNothing_); }

  std::int64_t durationMs_;
  Curve curve_;
  bool runsFromNothing_;
  int target_ = -1;
  bool allocating_ = false;
  Animation height_;
};

}  // namespace qv::ui
