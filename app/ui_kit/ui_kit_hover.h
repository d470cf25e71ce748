// The hover pattern of rows and buttons: a region with the hand pointer that keeps one flag,
// hovered (shown as the "qv-hovered" style class, which the sheet's fills animate from), and calls
// onTap on a click, Enter or Space.
#pragma once

#include <gtkmm/eventbox.h>

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

class HoverRegion : public Gtk::EventBox {
 public:
  HoverRegion(const std::string& accessibleName, AccessibleRole role, std::function<void()> onTap);
  bool hovered() const { return hovered_; }

 protected:
  bool on_enter_notify_event(GdkEventCrossing* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  void on_realize() override;

 private:
  void setHovered(bool on);
  bool hovered_ = false;
};

// Shows the hand pointer over widget (one with an input window of its own, like an EventBox).
void useHandCursor(Gtk::Widget& widget);

}  // namespace qv::ui
