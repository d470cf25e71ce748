// Finding a widget by its type in the AI screens' tests.
#pragma once

#include <gtkmm/container.h>

namespace qv::ai::test {

// The first widget of type W at or below root, depth first; nullptr when there is none.
template <class W>
W* firstOf(Gtk::Widget& root) {
  if (auto* found = dynamic_cast<W*>(&root)) return found;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (W* found = firstOf<W>(*child)) return found;
    }
  }
  return nullptr;
}

}  // namespace qv::ai::test
