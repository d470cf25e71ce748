// The call cards' widgets by their own widget names, as the card and dialer tests look for them.
#pragma once

#include <gtkmm/container.h>

#include <string>
#include <vector>

namespace qv::calls::test {

// The first shown widget at or below root whose widget name is name.
inline Gtk::Widget* findNamed(Gtk::Widget* root, const std::string& name) {
  if (root == nullptr || !root->get_visible()) return nullptr;
  if (root->get_name() == name) return root;
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* found = findNamed(child, name)) return found;
    }
  }
  return nullptr;
}

// Every shown widget at or below root with that name, in order.
inline void collectNamed(Gtk::Widget* root, const std::string& name, std::vector<Gtk::Widget*>& out) {
  if (root == nullptr || !root->get_visible()) return;
  if (root->get_name() == name) out.push_back(root);
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) collectNamed(child, name, out);
  }
}

}  // namespace qv::calls::test
