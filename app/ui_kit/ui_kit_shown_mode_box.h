// A box whose request mode follows only the children it shows.
//
// GTK's container asks every child for its request mode, hidden ones too: one hidden wrapping
// label (a row's draft mark or label chip) makes the box, and every box around it, measure height
// for width, which shares the width out among the children at each level whenever a text in the
// row changes. A box whose shown children are of constant size asks each for its height once
// instead. The sizes are the same either way: such a child has one height for every width. GTK
// asks a box for its mode again whenever a child is shown or hidden.
#pragma once

#include <gtkmm/box.h>

namespace qv::ui {

class ShownModeBox : public Gtk::Box {
 public:
  ShownModeBox(Gtk::Orientation orientation, int spacing);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
};

}  // namespace qv::ui
