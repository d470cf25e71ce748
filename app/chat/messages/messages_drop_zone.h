// The conversation pane's drop zone: files dragged from the desktop onto the pane (a
// FileDropTarget over the pane) show the hint "Thả để gửi" while one is over it.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Label;
class Widget;
}

namespace qv::chat {

// The card over the pane while dragging: a drop glyph, "Thả để gửi" and "tới {title}"; it lets
// the pointer through and fades in and out over 150 ms.
class PaneDropHint : public View {
 public:
  PaneDropHint(std::string conversationId, ValueNotifier<bool>& dragging);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string id_;
  ValueNotifier<bool>& dragging_;
  Gtk::Label* target_ = nullptr;
};

}  // namespace qv::chat
