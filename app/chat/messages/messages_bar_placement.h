// Where the hover bar of a message goes, from rectangles in the list's layer: beside the bubble
// where the row leaves room for it, else along the bubble's edge where it covers no text.
#pragma once

#include <gdkmm/rectangle.h>

#include <vector>

namespace Gtk {
class Label;
class Widget;
}  // namespace Gtk

namespace qv::chat {

struct BarPlacement {
  Gdk::Rectangle area;     // the part of the layer the list shows its rows in
  Gdk::Rectangle item;     // the hovered item
  Gdk::Rectangle content;  // its bubble
  bool own = false;        // the bubble stands at the right
  int width = 0, height = 0;
  // The lines of the messages' texts near the item, the hovered one's included.
  std::vector<Gdk::Rectangle> messageText;
  // Other lines there: times, names, the day chips.
  std::vector<Gdk::Rectangle> otherText;
};

// The bar beside the bubble, at its middle height, when the item has room for it there. Else along
// one edge of the bubble (its own side first), over the item's top edge or under its bottom edge,
// or as near as the texts allow: the first place that covers no text at all, else the first that
// covers no message text, else the one that covers least of it. Always inside the area.
Gdk::Rectangle placeMessageBar(const BarPlacement& in);

// Where label draws its text, run by run, in the coordinates of to: the room a body keeps for its
// meta line (text at alpha 1) is left out, the meta line being labels of its own.
std::vector<Gdk::Rectangle> shownTextRuns(Gtk::Label& label, Gtk::Widget& to);

}  // namespace qv::chat
