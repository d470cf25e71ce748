// The page colour of the theme in force over the whole place: what a borderless screen shows
// behind its content when no scene is painted.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ui {

// A new managed area that paints the page colour of the theme scope it sits in.
Gtk::Widget* buildPageFill();

}  // namespace qv::ui
