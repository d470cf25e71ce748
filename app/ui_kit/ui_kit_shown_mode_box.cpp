/*
 * Counts the trade each visible child asks for and answers with the winner, or with a constant
 * size when none of them trades width against height.
 */
#include "app/ui_kit/ui_kit_shown_mode_box.h"

namespace qv::ui {

ShownModeBox::ShownModeBox(Gtk::Orientation orientation, int spacing) : Gtk::Box(orientation, spacing) {}

Gtk::SizeRequestMode ShownModeBox::get_request_mode_vfunc() const {
  // As GTK's container decides, over the shown children only: the more common trade wins.
  int heightForWidth = 0, widthForHeight = 0;
  for (const Gtk::Widget* child : get_children()) {
    if (!child->get_visible()) continue;
    const Gtk::SizeRequestMode mode = child->get_request_mode();
    if (mode == Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH) ++heightForWidth;
    if (mode == Gtk::SIZE_REQUEST_WIDTH_FOR_HEIGHT) ++widthForHeight;
  }
  if (heightForWidth == 0 && widthForHeight == 0) return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
  // A tie goes to height for width: with one child of each kind, 1 > 1 is false.
  return widthForHeight > heightForWidth ? Gtk::SIZE_REQUEST_WIDTH_FOR_HEIGHT : Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

}  // namespace qv::ui
