// The conversation pane's drop zone: files dragged from the desktop onto the pane. The drag
// arrives through the drop plug-in, which makes the whole view a drop target and reports where
// the pointer is; the pane takes the drags over its own area and shows the hint "Thả để gửi"
// while one is over it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
class Widget;
}
namespace qv {
class ChannelListener;
}

namespace qv::chat {

// Follows the drags over area: dragging holds while one is over it; a drop there hands the
// dropped files' paths, in order, to onDrop (folders are left out: they cannot be sent).
class PaneDropTarget {
 public:
  PaneDropTarget(Gtk::Widget& area, std::function<void(std::vector<std::string> paths)> onDrop);
  ~PaneDropTarget();
  ValueNotifier<bool>& dragging() { return dragging_; }

 private:
  void onEvent(const Json& event);
  bool over(const Json& event) const;

  Gtk::Widget& area_;
  std::function<void(std::vector<std::string>)> onDrop_;
  ValueNotifier<bool> dragging_{false};
  std::unique_ptr<ChannelListener> listener_;
};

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
