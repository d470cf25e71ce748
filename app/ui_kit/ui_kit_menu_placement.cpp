/*
 * Turns a request to open a menu into a position in the coordinates of the toplevel window, then
 * hands GTK a one-pixel rectangle there for the menu to attach to. The popup functions gather the
 * live geometry (window origin, allocations, menu size), while the place functions are plain
 * arithmetic on rectangles and touch no widget. When an anchor has no usable coordinates or leaves
 * no free place, the work passes to a simpler way of opening, so a menu is still requested.
 */
#include "app/ui_kit/ui_kit_menu_placement.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>

namespace qv::ui {

namespace {

// Between a menu and what it must leave uncovered.
constexpr int kClearGap = 6;

// A menu not yet shown asks for no size of its own; its items do. Adds the menu's own padding
// and frame around them.
Gdk::Point menuSize(Gtk::Menu& menu) {
  // Items stack, so widths combine by maximum and heights by sum: items of 120x30 and 150x30 give
  // 150x60, returned as 174x76.
  int width = 0, height = 0;
  for (Gtk::Widget* item : menu.get_children()) {
    int minimum = 0, natural = 0;
    item->get_preferred_width(minimum, natural);
    width = std::max(width, natural);
    item->get_preferred_height(minimum, natural);
    height += natural;
  }
  return {width + 24, height + 16};
}

// Without a compositor the corners outside a rounded menu and its shadow come out black.
void keepSquareWithoutCompositor(Gtk::Menu& menu) {
  if (!menu.get_screen()->is_composited()) menu.get_style_context()->add_class("qv-square-menu");
}

}  // namespace

// The point is moved from root to window coordinates by subtracting the window's origin, because
// popup_at_rect takes its rectangle relative to the window. With no window to measure against, GTK
// places the menu at the pointer.
void popupInsideWindow(Gtk::Menu& menu, Gtk::Widget& context, int rootX, int rootY) {
  keepSquareWithoutCompositor(menu);
  Gtk::Widget* top = context.get_toplevel();
  Glib::RefPtr<Gdk::Window> window = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  if (!window) {
    menu.popup_at_pointer(nullptr);
    return;
  }
  int originX = 0, originY = 0;
  window->get_origin(originX, originY);
  const int x = rootX - originX, y = rootY - originY;
  const Gdk::Point size = menuSize(menu);
  // Each axis turns only if the menu overflows and the opposite side has room for it. At x 700 in
  // a window 800 wide, a menu 200 wide would end at 900, so it opens leftwards from 700 to 500.
  // When neither side has room it keeps opening right or down.
  const bool left = x + size.get_x() > top->get_allocated_width() && x - size.get_x() >= 0;
  const bool up = y + size.get_y() > top->get_allocated_height() && y - size.get_y() >= 0;
  // The corner of the menu that is pinned to the point: pinning its right edge makes it grow left,
  // pinning its bottom edge makes it grow up.
  const Gdk::Gravity corner = left ? (up ? Gdk::GRAVITY_SOUTH_EAST : Gdk::GRAVITY_NORTH_EAST)
                                   : (up ? Gdk::GRAVITY_SOUTH_WEST : Gdk::GRAVITY_NORTH_WEST);
  menu.popup_at_rect(window, Gdk::Rectangle(x, y, 1, 1), Gdk::GRAVITY_NORTH_WEST, corner, nullptr);
}

std::optional<Gdk::Point> placeClearOf(const Gdk::Rectangle& anchor, int width, int height, const Gdk::Rectangle& bounds,
                                       const Gdk::Point& pointer) {
  const int left = bounds.get_x(), top = bounds.get_y();
  const int right = left + bounds.get_width(), bottom = top + bounds.get_height();
  // This must come before the clamps below: std::clamp needs its lower limit not above its upper
  // one, which holds only while the menu fits in bounds.
  if (width > bounds.get_width() || height > bounds.get_height()) return std::nullopt;
  const int anchorRight = anchor.get_x() + anchor.get_width(), anchorBottom = anchor.get_y() + anchor.get_height();
  const int besideY = std::clamp(pointer.get_y(), top, bottom - height);
  const int afterX = anchorRight + kClearGap, beforeX = anchor.get_x() - kClearGap - width;
  const bool afterFits = afterX + width <= right, beforeFits = beforeX >= left;
  // Compares the centres of anchor and bounds. In bounds 0 to 800, an anchor at 500 that is 200
  // wide has its centre at 600, past 400, so a menu 150 wide goes before it at 500 - 6 - 150 =
  // 344. If the preferred side is too narrow, the other one is still tried.
  const bool facesLeft = anchor.get_x() + anchor.get_width() / 2 > left + bounds.get_width() / 2;
  if (facesLeft && beforeFits) return Gdk::Point(beforeX, besideY);
  if (afterFits) return Gdk::Point(afterX, besideY);
  if (beforeFits) return Gdk::Point(beforeX, besideY);
  // Above or below, the vertical gap alone keeps the anchor clear, so x may overlap it and is
  // simply centred on the pointer, then pressed into bounds.
  const int nearX = std::clamp(pointer.get_x() - width / 2, left, right - width);
  if (const int aboveY = anchor.get_y() - kClearGap - height; aboveY >= top) return Gdk::Point(nearX, aboveY);
  if (const int belowY = anchorBottom + kClearGap; belowY + height <= bottom) return Gdk::Point(nearX, belowY);
  return std::nullopt;
}

void popupClearOf(Gtk::Menu& menu, Gtk::Widget& anchor, int rootX, int rootY) {
  // No check or radio entries: no column reserved for their marks.
  menu.set_reserve_toggle_size(false);
  Gtk::Widget* top = anchor.get_toplevel();
  Glib::RefPtr<Gdk::Window> window = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  int anchorX = 0, anchorY = 0;
  // The order of the tests matters: a window implies that top is not null, so top may be
  // dereferenced in the last one.
  if (!window || !anchor.get_realized() || !anchor.translate_coordinates(*top, 0, 0, anchorX, anchorY)) {
    popupInsideWindow(menu, anchor, rootX, rootY);
    return;
  }
  Gdk::Rectangle bounds(0, 0, top->get_allocated_width(), top->get_allocated_height());
  // The search starts at the parent, so an anchor that itself scrolls does not count as its own
  // pane, and it stops at the innermost match. Only the pane's x range narrows the bounds; the
  // height stays the window's.
  for (Gtk::Widget* pane = anchor.get_parent(); pane; pane = pane->get_parent()) {
    int paneX = 0, paneY = 0;
    if (dynamic_cast<Gtk::ScrolledWindow*>(pane) && pane->translate_coordinates(*top, 0, 0, paneX, paneY)) {
      bounds = Gdk::Rectangle(paneX, 0, pane->get_allocated_width(), bounds.get_height());
      break;
    }
  }
  int originX = 0, originY = 0;
  window->get_origin(originX, originY);
  const Gdk::Point size = menuSize(menu);
  const std::optional<Gdk::Point> corner =
      placeClearOf(Gdk::Rectangle(anchorX, anchorY, anchor.get_allocated_width(), anchor.get_allocated_height()),
                   size.get_x(), size.get_y(), bounds, Gdk::Point(rootX - originX, rootY - originY));
  // No clear place exists, so covering the anchor is accepted rather than showing no menu.
  if (!corner) {
    popupInsideWindow(menu, anchor, rootX, rootY);
    return;
  }
  keepSquareWithoutCompositor(menu);
  // Flipping or sliding on the screen's edge would put the menu back over the anchor.
  menu.property_anchor_hints() = Gdk::ANCHOR_RESIZE;
  menu.popup_at_rect(window, Gdk::Rectangle(corner->get_x(), corner->get_y(), 1, 1), Gdk::GRAVITY_NORTH_WEST,
                     Gdk::GRAVITY_NORTH_WEST, nullptr);
}

Gdk::Point placeBelowAt(const Gdk::Rectangle& anchor, const Gdk::Point& offset, int width, int height,
                        const Gdk::Rectangle& bounds) {
  const int left = bounds.get_x(), top = bounds.get_y();
  const int right = left + bounds.get_width(), bottom = top + bounds.get_height();
  // The left limit is applied last and therefore wins: a menu wider than bounds starts at the left
  // edge and runs over the right one.
  const int x = std::max(left, std::min(anchor.get_x() + offset.get_x(), right - width));
  int y = anchor.get_y() + anchor.get_height() + offset.get_y();
  if (y + height > bottom) {
    // The offset is mirrored over the anchor's top. With an anchor at y 500, 30 high, offset 4, a
    // menu 200 high and bottom at 600, below would end at 734, so y becomes 500 - 4 - 200 = 296.
    const int above = anchor.get_y() - offset.get_y() - height;
    y = above >= top ? above : std::max(top, bottom - height);
  }
  return {x, y};
}

void popupBelowAt(Gtk::Menu& menu, Gtk::Widget& anchor, const Gdk::Point& offset) {
  menu.set_reserve_toggle_size(false);
  Gtk::Widget* top = anchor.get_toplevel();
  Glib::RefPtr<Gdk::Window> window = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  int anchorX = 0, anchorY = 0;
  if (!window || !anchor.get_realized() || !anchor.translate_coordinates(*top, 0, 0, anchorX, anchorY)) {
    // Without window coordinates GTK attaches the menu to the widget itself, and offset is not
    // applied.
    menu.popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
    return;
  }
  keepSquareWithoutCompositor(menu);
  // A shown menu knows its size, frame included; an unshown one is summed from its items.
  int width = 0, height = 0, minimum = 0;
  menu.get_preferred_width(minimum, width);
  menu.get_preferred_height(minimum, height);
  const Gdk::Point size = width > 0 && height > 0 ? Gdk::Point(width, height) : menuSize(menu);
  const Gdk::Point corner =
      placeBelowAt(Gdk::Rectangle(anchorX, anchorY, anchor.get_allocated_width(), anchor.get_allocated_height()), offset,
                   size.get_x(), size.get_y(), Gdk::Rectangle(0, 0, top->get_allocated_width(), top->get_allocated_height()));
  // Already inside the window: flipping or sliding on the screen's edge would move it off its place.
  menu.property_anchor_hints() = Gdk::ANCHOR_RESIZE;
  menu.popup_at_rect(window, Gdk::Rectangle(corner.get_x(), corner.get_y(), 1, 1), Gdk::GRAVITY_NORTH_WEST,
                     Gdk::GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace qv::ui
