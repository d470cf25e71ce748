/*
 * Turns pointer drags into widths for a neighbouring pane without resizing anything itself: the
 * owner hears each proposed width through the spec's callbacks and passes the new state back with
 * update(). The dragging and hover flags, set by the pointer events, decide both the drawing and
 * when the tooltip may appear.
 */
#include "app/planning/planning_ui_resize_handle.h"

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::planning {

PaneResizeHandle::PaneResizeHandle(PaneResizeHandleSpec spec) : spec_(std::move(spec)) {
  set_visible_window(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK |
             Gdk::LEAVE_NOTIFY_MASK);
  set_app_paintable(true);
  // Passes a copy of spec_, so update() can move it back into the member without harm.
  update(spec_);
  withholdTooltip();
}

void PaneResizeHandle::update(PaneResizeHandleSpec spec) {
  spec_ = std::move(spec);
  // Setting the text also switches the tooltip on in GTK, so it is skipped while the tooltip is
  // withheld; offerTooltipLater reads the new text anyway.
  if (offersTooltip()) set_tooltip_text(spec_.tooltip);
  setAccessible(*this, spec_.tooltip, AccessibleRole::pushButton);
  queue_draw();
}

void PaneResizeHandle::on_realize() {
  Gtk::EventBox::on_realize();
  // The cursor belongs to the GDK window, which exists only once the base class has realized the
  // widget.
  if (auto window = get_window()) {
    window->set_cursor(Gdk::Cursor::create(get_display(), "col-resize"));
  }
}

bool PaneResizeHandle::on_button_press_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  if (event->type == GDK_2BUTTON_PRESS) {
    // GTK reports a double press after an ordinary second press, which has already begun a drag;
    // that drag is dropped first.
    dragging_ = false;
    if (spec_.onDoubleTap) spec_.onDoubleTap();
    return true;
  }
  if (event->type != GDK_BUTTON_PRESS) return true;
  dragging_ = true;
  // The width is fixed at the press, because update() may change spec_.width during the drag and
  // adding the full distance to that would count it twice.
  startWidth_ = spec_.width;
  // Screen coordinates, since the handle moves along with the pane and its own coordinates would
  // shift under the pointer.
  startX_ = event->x_root;
  withholdTooltip();
  if (spec_.onResizeStart) spec_.onResizeStart();
  queue_draw();
  return true;
}

bool PaneResizeHandle::on_motion_notify_event(GdkEventMotion* event) {
  if (!dragging_) return false;
  const double distance = event->x_root - startX_;
  // From 300, a move of 40 to the right proposes 340, or 260 when mirrored. No limits are applied
  // here; the owner has to keep the width in range.
  if (spec_.onResize) spec_.onResize(spec_.mirrored ? startWidth_ - distance : startWidth_ + distance);
  return true;
}

bool PaneResizeHandle::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1 || !dragging_) return false;
  dragging_ = false;
  // The crossing events of a drag's grab are unreliable: where the button came up decides.
  hovered_ = event->x >= 0 && event->y >= 0 && event->x < get_allocated_width() && event->y < get_allocated_height();
  if (hovered_) offerTooltipLater();
  queue_draw();
  if (spec_.onResizeEnd) spec_.onResizeEnd();
  return true;
}

bool PaneResizeHandle::on_enter_notify_event(GdkEventCrossing*) {
  hovered_ = true;
  if (!dragging_) offerTooltipLater();
  queue_draw();
  return false;
}

bool PaneResizeHandle::on_leave_notify_event(GdkEventCrossing*) {
  hovered_ = false;
  if (!dragging_) withholdTooltip();
  queue_draw();
  return false;
}

void PaneResizeHandle::withholdTooltip() {
  // A pending delay would otherwise switch the tooltip back on after it was withheld.
  tooltipDelay_.cancel();
  set_has_tooltip(false);
}

void PaneResizeHandle::offerTooltipLater() {
  tooltipDelay_.start(kTooltipDelayMs, [this] {
    set_tooltip_text(spec_.tooltip);
    // The pointer may already be at rest, so GTK is asked to look for the tooltip without waiting
    // for another motion.
    trigger_tooltip_query();
  });
}

bool PaneResizeHandle::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  ui::setSource(cr, palette.page);
  cr->paint();
  const bool lit = hovered_ || dragging_;
  const double line = lit ? 3 : 1;
  ui::setSource(cr, lit ? palette.accent.withOpacity(0.7) : palette.border);
  // Centred in the handle: at a width of 9 the lit line covers 3 to 6 and the plain one 4 to 5.
  cr->rectangle((w - line) / 2, 0, line, h);
  cr->fill();
  if (spec_.collapsed) {
    const double tabW = 14, tabH = 36, tx = (w - tabW) / 2, ty = (h - tabH) / 2;
    ui::roundedRect(cr, tx, ty, tabW, tabH, 5);
    ui::setSource(cr, palette.panel);
    // Keeps the path, so the border below is stroked along the same rounded shape.
    cr->fill_preserve();
    ui::setSource(cr, palette.border);
    cr->set_line_width(1);
    cr->stroke();
    // A small chevron pointing to where the column comes back.
    ui::setSource(cr, palette.muted);
    cr->set_line_width(1.5);
    cr->move_to(tx + 5, ty + tabH / 2 - 4);
    cr->line_to(tx + 9, ty + tabH / 2);
    cr->line_to(tx + 5, ty + tabH / 2 + 4);
    cr->stroke();
  }
  return true;
}

}  // namespace qv::planning
