// A multi-line text field with a hint shown while it is empty: it grows from minLines to
// maxLines, then scrolls; line breaks are typed as text.
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/textview.h>

#include <string>

namespace qv::ui {

class NoteField : public Gtk::Overlay {
 public:
  NoteField(const std::string& hint, int minLines, int maxLines);
  Gtk::TextView& view() { return view_; }
  std::string text() const;
  void setText(const std::string& text);

 private:
  Gtk::TextView view_;
  Gtk::Label* hint_;
};

}  // namespace qv::ui
