// Labels that ask for GTK's own sizes without GTK's cost.
//
// GTK takes a wrapping label's minimum width from its whole text laid out at width 0, and lays it
// out so again for the label's plain height. Pango shapes the rest of the paragraph anew at every
// break, so a forty-letter line costs hundreds of shaping runs. The wrapping label lays each word
// out at width 0 as a paragraph of its own, which gives the same lines, and takes the natural
// width and any height for a width its line fits in from the one-line layout (a text wider than
// the label's most characters wraps there, as in GTK); both are kept until the label's layout
// changes. Narrower widths, and labels that ellipsize, set a width in characters or turn, are
// measured by GTK as before.
//
// GTK lays an ellipsizing label's text out twice for each of its width and height requests: on
// one line, and at width 0, where nothing but the ellipsis is left. The ellipsizing label takes
// both from one layout of the text on one line and the ellipsis measured once for its font, so a
// list row that shows a new text pays one shaping of it, not five.
#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/label.h>

#include <string>

namespace qv::ui {

class WrappingLabel : public Glib::ExtraClassInit, public Gtk::Label {
 public:
  explicit WrappingLabel(const Glib::ustring& text);
};

// One line, cut at the end with an ellipsis.
class EllipsizingLabel : public Glib::ExtraClassInit, public Gtk::Label {
 public:
  explicit EllipsizingLabel(const Glib::ustring& text);
};

}  // namespace qv::ui
