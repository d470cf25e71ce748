// Rows of a menu that scroll inside a box of their own, with the menu's other entries fixed below
// it. The rows are no menu entries (a menu scrolls only as a whole), so they do the entries' work
// themselves: they light up under the pointer, Up and Down walk them while the box is the menu's
// selected entry, and a click, Enter or Space closes the menus and runs the row's action.
#pragma once

#include <gtkmm/menu.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::chat {

struct MenuBoxRow {
  std::string name;       // the accessible name
  Gtk::Widget* content;   // what the row shows, laid out at the entries' inset
  std::function<void()> chosen;
};

// Appends the rows to menu in one entry whose box shows at most maxShown rows of rowHeight and
// scrolls through the rest.
void appendScrollingRows(Gtk::Menu& menu, std::vector<MenuBoxRow> rows, int rowHeight, int maxShown);

}  // namespace qv::chat
