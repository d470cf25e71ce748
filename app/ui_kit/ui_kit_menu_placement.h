// Context menus that open inside the main window.
#pragma once

#include <gdkmm/rectangle.h>
#include <gtkmm/menu.h>

#include <optional>

namespace qv::ui {

// Pops the menu up at the point (root coordinates) over context's window, growing to the left
// and upwards where it would pass the window's right or bottom edge.
void popupInsideWindow(Gtk::Menu& menu, Gtk::Widget& context, int rootX, int rootY);

// The top-left corner of a width × height menu within bounds that leaves anchor uncovered, with
// a gap between them: beside it (first on the side facing the middle of bounds, its top at
// pointer's height where it fits), else above it, else below it, near pointer's x. None when no
// place within bounds keeps anchor clear.
std::optional<Gdk::Point> placeClearOf(const Gdk::Rectangle& anchor, int width, int height, const Gdk::Rectangle& bounds,
                                       const Gdk::Point& pointer);

// Pops the menu up beside or above anchor, never over it, within the pane around anchor (the
// nearest scrolled area, the whole window's height); where there is no such place, at the point
// (root coordinates) as popupInsideWindow does.
void popupClearOf(Gtk::Menu& menu, Gtk::Widget& anchor, int rootX, int rootY);

// The top-left corner of a width × height menu at offset from anchor's bottom-left corner, moved
// inside bounds along x; above anchor (offset.y over its top) when there is no room below, and
// pressed into bounds when there is none above either.
Gdk::Point placeBelowAt(const Gdk::Rectangle& anchor, const Gdk::Point& offset, int width, int height,
                        const Gdk::Rectangle& bounds);

// Pops the menu up with its top-left corner at offset from anchor's bottom-left corner, kept
// inside anchor's window as placeBelowAt keeps it.
void popupBelowAt(Gtk::Menu& menu, Gtk::Widget& anchor, const Gdk::Point& offset);

}  // namespace qv::ui
