// A multi-line text field with a hint shown while it is empty: it grows from minLines to
// maxLines, then scrolls; line breaks are typed as text.
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <string>

namespace qv::ui {

// The rounded frame every multi-line field sits in: it draws the whole border and the fill, the
// view inside keeps clear of them and paints no square fill over the corners, and the border
// takes the accent while the view has the focus. Scrolls vertically only.
Gtk::ScrolledWindow* buildTextAreaFrame(Gtk::TextView& view);

class NoteField : public Gtk::Overlay {
 public:
  NoteField(const std::string& hint, int minLines, int maxLines);
  Gtk::TextView& view() { return view_; }
  std::string text() const;
  void setText(const std::string& text);
  void setHint(const std::string& hint);
  // An input method shows text it has not yet committed: its keys are its own.
  bool composing() const { return composing_; }

 private:
  Gtk::TextView view_;
  Gtk::Label* hint_;
  bool composing_ = false;
};

}  // namespace qv::ui
