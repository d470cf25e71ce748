// A holder that lays its child out shifted to the right by a share of its width when it first
// shows, and runs the shift back to nothing: the info panel's new view sliding in while it fades.
#pragma once

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_side_shift.h"

namespace qv::chat {

class SlideIn : public ui::SideShift {
 public:
  SlideIn(Gtk::Widget* child, double widthShare, int durationMs);
  // How far the child sits right of its place now, in pixels.
  int offset() const;

 protected:
  void on_map() override;

 private:
  double widthShare_;
  int durationMs_;
  bool started_ = false;
  ui::Animation slide_;  // 1 at the start, 0 in place
};

}  // namespace qv::chat
