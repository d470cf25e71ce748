// Finds the views of blocks inside an editor, those standing in its text included, waits for
// their strips and dialogs to finish coming in, and reads how tall a dialog shows its body.
#pragma once

#include <gtkmm/container.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "tests/support/ui/ui_test_support.h"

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

// Whether frame's height has run to its child's (0 without one), so what it holds stands still;
// a frame not on screen runs nothing.
inline bool stripSettled(ui::AnimatedHeight& frame) {
  if (!frame.get_mapped()) return true;
  int minimum = 0, natural = 0;
  if (Gtk::Widget* child = frame.get_child()) {
    child->get_preferred_height_for_width(frame.get_allocated_width(), minimum, natural);
  }
  return !frame.running() && frame.shownHeight() == std::max(minimum, natural);
}

// True once the editor dialog window has finished coming in.
inline bool waitForDialogOpened(Gtk::Widget& dialog) {
  auto* frame = dynamic_cast<ui::RichDialogFrame*>(
      findEditorBlock(&dialog, [](Gtk::Widget& widget) { return dynamic_cast<ui::RichDialogFrame*>(&widget) != nullptr; }));
  return frame != nullptr && waitUntil([frame] { return frame->opening().progress() >= 1; });
}

// The height an editor dialog shows its body at and the height the body needs at its width: equal
// unless the dialog is as tall as it may be and the rest scrolls.
struct DialogBodyHeights {
  int shown = 0;
  int needed = 0;
};
inline DialogBodyHeights dialogBodyHeights(Gtk::Widget& dialog) {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(findEditorBlock(&dialog, [](Gtk::Widget& widget) {
    return dynamic_cast<Gtk::ScrolledWindow*>(&widget) != nullptr &&
           dynamic_cast<ui::RichDialogFrame*>(widget.get_parent()) != nullptr;
  }));
  if (scroller == nullptr || scroller->get_child() == nullptr) return {};
  Gtk::Widget* content = scroller->get_child();
  int minimum = 0, natural = 0;
  content->get_preferred_height_for_width(content->get_allocated_width(), minimum, natural);
  return {scroller->get_allocated_height(), natural};
}

}  // namespace qv::test
