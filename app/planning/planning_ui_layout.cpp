/*
 * Computes the pane widths for a workspace width and places the panes accordingly. paneGeometry is
 * a pure function of the width, the wished pane widths and whether a task is open. WorkspaceLayout
 * keeps the last two, and each allocation runs paneGeometry again and gives every slot its
 * rectangle or hides it. A change through place or setWidths only queues a resize, so geometry()
 * stays at the old values until the next allocation. The mode reaches its watchers later still,
 * from an idle callback.
 */
#include "app/planning/planning_ui_layout.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cmath>

namespace qv::planning {

WorkspaceMode workspaceModeFor(int width) {
  if (width >= kWideWorkspaceFrom) return WorkspaceMode::wide;
  if (width >= kMediumWorkspaceFrom) return WorkspaceMode::medium;
  return WorkspaceMode::narrow;
}

// A wished nav width of 0 or less means a folded column, which leaves only the broader handle. Any
// positive wish is raised to at least 190, so 100 gives 190.
PaneGeometry paneGeometry(int width, const TaskPaneWidths& widths, bool taskOpen) {
  PaneGeometry g;
  g.mode = workspaceModeFor(width);
  const double w = width;
  if (g.mode == WorkspaceMode::wide) {
    // Keeps 440 for the list and 380 for a task, even while none is open: at 1180 px nav may reach
    // 360, from 1240 px the full 420. The outer clamp also keeps the upper bound from falling
    // under 190, which std::clamp requires.
    const double most = std::clamp(w - 440 - 380, 190.0, 420.0);
    g.nav = widths.nav > 0 ? static_cast<int>(std::lround(std::clamp(widths.nav, 190.0, most))) : 0;
    g.navHandle = g.nav > 0 ? kHandleWidth : kCollapsedHandleWidth;
    if (taskOpen) {
      // The handles are not subtracted here, they come out of the list: at 1180 px with nav 360
      // and detail 380 the list gets 426, not 440.
      const double widest = std::clamp(w - g.nav - 440, 380.0, 820.0);
      g.detail = static_cast<int>(std::lround(std::clamp(widths.detail, 380.0, widest)));
      g.detailHandle = kHandleWidth;
    }
  } else if (g.mode == WorkspaceMode::medium) {
    g.nav = widths.nav > 0 ? static_cast<int>(std::lround(std::clamp(widths.nav, 190.0, std::max(190.0, 0.34 * w)))) : 0;
    g.navHandle = g.nav > 0 ? kHandleWidth : kCollapsedHandleWidth;
    if (taskOpen) {
      // The task floats over the list here, so it takes no width from it. At 800 px it covers at
      // most 736, which leaves a strip of the dimmed workspace to click.
      g.detail = static_cast<int>(std::lround(std::clamp(widths.detail, 0.0, 0.92 * w)));
      g.dimmed = true;
    }
  } else if (taskOpen) {
    g.detail = width;
  }
  return g;
}

WorkspaceLayout::WorkspaceLayout() : slots_(slotCount, nullptr) { set_has_window(false); }

WorkspaceLayout::~WorkspaceLayout() {
  // The idle callback captures this and must not run after destruction. Each slot is emptied
  // before its child is unparented, so no walk over the slots meets a child that is leaving.
  notify_.disconnect();
  for (Gtk::Widget*& child : slots_) {
    Gtk::Widget* gone = child;
    child = nullptr;
    if (gone) gone->unparent();
  }
}

void WorkspaceLayout::place(Slot slot, Gtk::Widget* widget) {
  Gtk::Widget* old = slots_[slot];
  // Placing the same widget again must stop here, as the steps below would destroy it and then use
  // it. A new widget must not have a parent yet.
  if (old == widget) return;
  if (old) {
    // The layout held the only reference of a managed pane: taken out, it is destroyed.
    slots_[slot] = nullptr;
    old->unparent();
  }
  slots_[slot] = widget;
  if (widget) {
    widget->set_parent(*this);
    widget->show_all();
  }
  queue_resize();
}

void WorkspaceLayout::setWidths(const TaskPaneWidths& widths, bool taskOpen) {
  if (widths == widths_ && taskOpen == taskOpen_) return;
  widths_ = widths;
  taskOpen_ = taskOpen;
  queue_resize();
}

Gtk::SizeRequestMode WorkspaceLayout::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void WorkspaceLayout::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Fixed sizes keep the panes' contents from forcing the window wider. A pane can therefore be
  // given less than its own minimum.
  minimum = 320;
  natural = 1180;
}

void WorkspaceLayout::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = 200;
  natural = 600;
}

void WorkspaceLayout::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const int x = allocation.get_x(), y = allocation.get_y();
  const int width = allocation.get_width(), height = allocation.get_height();
  geometry_ = paneGeometry(width, widths_, taskOpen_);
  const PaneGeometry& g = geometry_;
  auto put = [&](Slot slot, bool shown, int px, int py, int pw, int ph) {
    Gtk::Widget* child = slots_[slot];
    if (!child) return;
    child->set_child_visible(shown && pw > 0 && ph > 0);
    if (!child->get_child_visible()) return;
    int minimum = 0, natural = 0;
    // The measured values are not used, but GTK expects a widget to be measured before it is
    // allocated and warns otherwise.
    child->get_preferred_width(minimum, natural);
    child->get_preferred_height_for_width(pw, minimum, natural);
    Gtk::Allocation place(px, py, pw, ph);
    child->size_allocate(place);
  };
  const bool narrow = g.mode == WorkspaceMode::narrow;
  int left = x;
  put(nav, !narrow && g.nav > 0, left, y, g.nav, height);
  left += g.nav;
  put(navHandle, !narrow, left, y, g.navHandle, height);
  left += narrow ? 0 : g.navHandle;
  // At 1300 px with nav 240 and detail 500 the list runs from 247 to 793, so it is 546 wide. In
  // the other modes it reaches the right edge and the task lies over it.
  const int right = x + width - (g.mode == WorkspaceMode::wide ? g.detailHandle + g.detail : 0);
  int top = y;
  if (narrow && slots_[compactHeader]) {
    int minimum = 0, natural = 0;
    slots_[compactHeader]->get_preferred_height_for_width(width, minimum, natural);
    put(compactHeader, true, x, y, width, natural);
    top += natural;
  } else {
    put(compactHeader, false, 0, 0, 0, 0);
  }
  put(main, true, left, top, std::max(0, right - left), y + height - top);
  if (g.mode == WorkspaceMode::wide) {
    put(dim, false, 0, 0, 0, 0);
    put(detailHandle, g.detail > 0, right, y, g.detailHandle, height);
    put(detail, g.detail > 0, right + g.detailHandle, y, g.detail, height);
  } else {
    put(detailHandle, false, 0, 0, 0, 0);
    put(dim, g.dimmed, x, y, width, height);
    put(detail, g.detail > 0, x + width - g.detail, y, g.detail, height);
  }
  // The tasks column's sheet rises from the bottom, 80 % of the height, in the one-column layout only.
  const int sheetHeight = static_cast<int>(std::lround(0.8 * height));
  put(sheetDim, narrow, x, y, width, height);
  put(sheet, narrow, x, y + height - sheetHeight, width, sheetHeight);
  // The floating panes' windows stay above the list's, also those the list makes later.
  for (Slot floating : {dim, detail, sheetDim, sheet}) {
    Gtk::Widget* child = slots_[floating];
    if (child && child->get_child_visible() && child->get_realized() && child->get_has_window()) child->get_window()->raise();
  }
  if (g.mode != mode_.value() && !notify_.connected()) {
    // Watchers may replace panes, which must not happen in the middle of an allocation. The
    // callback reads geometry_ when it runs, so several allocations before it report only the last
    // mode. Returning false ends the connection and lets the next change schedule again.
    notify_ = Glib::signal_idle().connect([this] {
      mode_.set(geometry_.mode);
      return false;
    });
  }
}

void WorkspaceLayout::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The floating panes come last, so they draw over the list.
  const std::vector<Gtk::Widget*> children = slots_;
  // Walks a copy, because a callback may remove the child it is given, and on_remove then changes
  // slots_.
  for (Gtk::Widget* child : children) {
    if (child) callback(child->gobj(), data);
  }
}

void WorkspaceLayout::on_add(Gtk::Widget* child) { place(main, child); }

void WorkspaceLayout::on_remove(Gtk::Widget* child) {
  for (Gtk::Widget*& slot : slots_) {
    if (slot == child) {
      slot = nullptr;
      // Visibility is read first, since unparent may drop the last reference to the child.
      const bool visible = child->get_visible();
      child->unparent();
      if (visible) queue_resize();
    }
  }
}

GType WorkspaceLayout::child_type_vfunc() const { return Gtk::Widget::get_type(); }

}  // namespace qv::planning
