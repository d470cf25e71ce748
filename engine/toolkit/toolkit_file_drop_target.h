// Files dragged from the desktop onto one area of any window of the application: the main window,
// a dialog, the editor's full-screen page. The drag arrives through the drop plug-in, which makes
// the view and every other toplevel window a drop target and reports where the pointer is on the
// screen; the target takes the drags over what the user sees of its own area.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_notifier.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv {

class ChannelListener;

// Follows the drags over area: dragging holds while one is over it; a drop there hands the
// dropped files' paths, in order, to onDrop (folders are left out unless withFolders). "Over" is judged by
// rootPointShownOn, so a part of the area that a dialog or a pop-up of the application covers
// takes nothing; an event without a screen point is read in the main window's view coordinates.
class FileDropTarget {
 public:
  FileDropTarget(Gtk::Widget& area, std::function<void(std::vector<std::string> paths)> onDrop,
                 bool withFolders = false);
  ~FileDropTarget();
  ValueNotifier<bool>& dragging() { return dragging_; }
  // Follows drags over area from now on: for a box that moves into another window and back.
  void setArea(Gtk::Widget& area);

 private:
  void onEvent(const Json& event);
  bool over(const Json& event) const;

  Gtk::Widget* area_;
  std::function<void(std::vector<std::string>)> onDrop_;
  bool withFolders_;
  ValueNotifier<bool> dragging_{false};
  std::unique_ptr<ChannelListener> listener_;
};

}  // namespace qv
