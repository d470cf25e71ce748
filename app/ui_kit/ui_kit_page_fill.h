// The page colour of the theme in force over the whole place: what a borderless screen shows
// behind its content when no scene is painted; and a palette colour behind a container's children.
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
}

namespace qv::ui {

// A new managed area that paints the page colour of the theme scope it sits in.
Gtk::Widget* buildPageFill();

// Paints one colour of the palette in force over the widget's own box before its children: for
// a container that paints no background of its own, whose parent may leave black behind it. The
// colour is read at every frame, so a change of theme follows.
void fillOwnBox(Gtk::Widget& widget, AppColor AppPalette::*colour);

}  // namespace qv::ui
