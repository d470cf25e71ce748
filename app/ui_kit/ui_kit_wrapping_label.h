// A label that wraps its lines and asks for GTK's sizes without GTK's cost.
//
// GTK takes a wrapping label's minimum width from its whole text laid out at width 0, and lays it
// out so again for the label's plain height. Pango shapes the rest of the paragraph anew at every
// break, so a forty-letter line costs hundreds of shaping runs. This label lays each word out at
// width 0 as a paragraph of its own, which gives the same lines, and takes the natural width and
// any height for a width its line fits in from the one-line layout; both are kept until the
// label's layout changes. Narrower widths, and labels that ellipsize, set a width in characters or
// turn, are measured by GTK as before.
#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/label.h>

namespace qv::ui {

class WrappingLabel : public Glib::ExtraClassInit, public Gtk::Label {
 public:
  explicit WrappingLabel(const Glib::ustring& text);
};

}  // namespace qv::ui
