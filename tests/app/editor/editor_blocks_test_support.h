// Finds the views of blocks inside an editor, those standing in its text included.
#pragma once

#include <gtkmm/container.h>
#include <gtkmm/textview.h>

#include <functional>
#include <vector>

namespace qv::test {

inline Gtk::Widget* findEditorBlock(Gtk::Widget* root, const std::function<bool(Gtk::Widget&)>& matches) {
  std::vector<Gtk::Widget*> pending{root};
  while (!pending.empty()) {
    Gtk::Widget* widget = pending.back();
    pending.pop_back();
    if (matches(*widget)) return widget;
    if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
      for (Gtk::Widget* child : container->get_children()) pending.push_back(child);
    }
    if (auto* text = dynamic_cast<Gtk::TextView*>(widget)) {
      auto buffer = text->get_buffer();
      for (auto it = buffer->begin(); it != buffer->end(); ++it) {
        if (auto anchor = it.get_child_anchor()) {
          for (Gtk::Widget* child : anchor->get_widgets()) pending.push_back(child);
        }
      }
    }
  }
  return nullptr;
}

}  // namespace qv::test
