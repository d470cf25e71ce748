/*
 * Builds the dividers from managed GTK widgets, so the container that takes one owns it.
 */
#include "app/shell/shell_support.h"

#include <gtkmm/box.h>

#include "app/ui_kit/ui_kit_blocks.h"

namespace qv::shell {

Gtk::Widget* paneDivider() {
  auto* divider = Gtk::make_managed<Gtk::Box>();
  // The height of -1 leaves it to the row around the line.
  divider->set_size_request(1, -1);
  divider->set_hexpand(false);
  divider->get_style_context()->add_class("qv-divider");
  return divider;
}

Gtk::Widget* insetDivider(int height, int inset) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  row->set_size_request(-1, height);
  auto* line = ui::buildDivider();
  line->set_margin_start(inset);
  line->set_margin_end(inset);
  // Expand without fill centres the line in the spare height instead of stretching it.
  row->pack_start(*line, true, false);
  return row;
}

}  // namespace qv::shell
