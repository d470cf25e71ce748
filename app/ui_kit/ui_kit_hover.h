// The hover pattern of rows and buttons: a region with the hand pointer that keeps one flag,
// hovered (shown as the "qv-hovered" style class, which the sheet's fills animate from), and calls
// onTap on a click, Enter or Space.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

class HoverRegion : public Gtk::EventBox {
 public:
  HoverRegion(const std::string& accessibleName, AccessibleRole role, std::function<void()> onTap);
  bool hovered() const { return hovered_; }
  // Called after each change of hovered(), so a view can animate its fill.
  void setOnHoverChanged(std::function<void(bool hovered)> fn) { onHoverChanged_ = std::move(fn); }

 protected:
  bool on_enter_notify_event(GdkEventCrossing* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  void on_realize() override;
  void on_unrealize() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void setHovered(bool on);
  // Whether the pointer is over this region or one of its children now.
  bool pointerInside();
  bool containsRootPoint(double rootX, double rootY);
  Gtk::Widget* widgetUnderPointer(GdkEventCrossing* event);
  bool hovered_ = false;
  // Taken out while hovered: once placed again, ask where the pointer is.
  bool recheck_ = false;
  sigc::connection innerLeave_;
  std::function<void(bool)> onHoverChanged_;
};

// A box that paints its own rounded fill and runs it to each new colour over durationMs (timers
// on qv::clock()): the hover and selection fills of rows and buttons. target gives the colour for
// the current state; call refresh() after that state changed. A theme switch jumps to the new
// colour without running.
class FillBox : public Gtk::Box {
 public:
  using Target = std::function<AppColor(const AppPalette&)>;
  FillBox(Gtk::Orientation orientation, double radius, std::int64_t durationMs, Target target);
  void refresh();
  // The colour painted now (between the old and the new fill while running).
  AppColor shownFill() const;
  bool running() const { return fill_.running(); }
  // Draws a soft shadow (black at 12 %, 1 px down, 3 px blur) under the fill, in step with its
  // opacity: the raised look of a selected segment.
  void setRaised(bool raised) { raised_ = raised; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_style_updated() override;

 private:
  void ensureKnown();

  double radius_;
  std::int64_t durationMs_;
  Target target_;
  AppColor from_, to_;
  const AppPalette* palette_ = nullptr;
  bool raised_ = false;
  Animation fill_;
};

// Shows the hand pointer over widget (one with an input window of its own, like an EventBox).
void useHandCursor(Gtk::Widget& widget);

}  // namespace qv::ui
