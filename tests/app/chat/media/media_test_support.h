// Helpers shared by the media tests.
#pragma once

#include <gtkmm/container.h>

#include <vector>

namespace qv::chat::test {

// Every widget of type W at or below root, in tree order.
template <class W>
std::vector<W*> allOf(Gtk::Widget* root) {
  std::vector<W*> found;
  if (auto* w = dynamic_cast<W*>(root)) found.push_back(w);
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      auto more = allOf<W>(child);
      found.insert(found.end(), more.begin(), more.end());
    }
  }
  return found;
}

}  // namespace qv::chat::test
