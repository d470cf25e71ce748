// The compact search field of list screens: exactly width wide and 36 px high, the search glyph
// in front of the hint, and while it holds text a clear button at its end. Every edit reports
// the new text; clearing reports the empty text once.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <string>

namespace qv::ui {

class SearchBox : public Gtk::Overlay {
 public:
  SearchBox(const std::string& hint, const std::string& initialText, std::function<void(const std::string&)> onChanged,
            int width);
  Gtk::Entry& entry() { return entry_; }
  // The clear button, shown while the field holds text.
  Gtk::Button& clearButton() { return *clear_; }

 private:
  Gtk::Entry entry_;
  Gtk::Button* clear_;
  std::function<void(const std::string&)> onChanged_;
};

}  // namespace qv::ui
