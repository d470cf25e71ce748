// The bar between two panes: a drag proposes new widths, a double click toggles. A thin line
// that widens in the accent while hovered or dragged; a collapsed pane shows a tab.
#pragma once

#include <gtkmm/eventbox.h>

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_timer.h"

namespace qv::planning {

struct PaneResizeHandleSpec {
  double width = 0;  // the pane's width when a drag starts
  std::function<void()> onResizeStart;
  std::function<void(double)> onResize;
  std::function<void()> onResizeEnd;
  std::function<void()> onDoubleTap;
  bool mirrored = false;  // the pane lies right of the handle
  bool collapsed = false;
  std::string tooltip;
};

class PaneResizeHandle : public Gtk::EventBox {
 public:
  explicit PaneResizeHandle(PaneResizeHandleSpec spec);
  void update(PaneResizeHandleSpec spec);
  bool dragging() const { return dragging_; }
  // The tooltip is offered only after kTooltipDelayMs of hovering, and never during a drag.
  bool offersTooltip() const { return get_has_tooltip(); }
  static constexpr int kTooltipDelayMs = 700;

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_enter_notify_event(GdkEventCrossing* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_realize() override;

 private:
  void withholdTooltip();
  void offerTooltipLater();

  PaneResizeHandleSpec spec_;
  bool hovered_ = false;
  bool dragging_ = false;
  double startWidth_ = 0;
  double startX_ = 0;
  Timer tooltipDelay_{*this};
};

}  // namespace qv::planning
