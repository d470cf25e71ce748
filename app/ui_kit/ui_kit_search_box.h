// The compact search field of list screens: exactly width wide (0: as wide as its place) and
// height px high, the search glyph in front of the hint, and while it holds text a clear button
// at its end (none when clearHint is empty). Every edit reports the new text; clearing reports
// the empty text once.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <string>

#include "app/core/core_translate.h"

namespace qv::ui {

struct SearchBoxLook {
  int height = 36;
  std::string clearHint = core::translateText("Xoá");  // empty: no clear button
};

class SearchBox : public Gtk::Overlay {
 public:
  SearchBox(const std::string& hint, const std::string& initialText, std::function<void(const std::string&)> onChanged,
            int width, SearchBoxLook look = {});
  Gtk::Entry& entry() { return entry_; }
  // The clear button, shown while the field holds text; nullptr when it has none.
  Gtk::Button* clearButton() { return clear_; }

 private:
  Gtk::Entry entry_;
  Gtk::Button* clear_ = nullptr;
  std::function<void(const std::string&)> onChanged_;
};

}  // namespace qv::ui
