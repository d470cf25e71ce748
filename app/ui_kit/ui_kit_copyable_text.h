// A value in monospace on one line (cut with an ellipsis), such as a path or a key on a settings
// page. When copyable, a click puts the whole value on the clipboard and says so in the nearest
// message bar host.
#pragma once

#include <gtkmm/bin.h>

#include <string>

namespace qv::ui {

class CopyableCodeText : public Gtk::Bin {
 public:
  CopyableCodeText(std::string text, bool copyable);
  const std::string& text() const { return text_; }
  // Copies the whole text, as a click does.
  void copy();

 private:
  std::string text_;
};

}  // namespace qv::ui
