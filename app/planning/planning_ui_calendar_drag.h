// Dragging a task onto a day inside the window. A press on a source and a move past a few pixels
// starts the drag (GTK keeps the pointer on the source until the release); a copy of the chip
// follows the pointer and the target under it that accepts the task is lit. A release there
// hands it the task; a release anywhere else changes nothing. A press and release without a move
// is a click.
#pragma once

#include <gtkmm/eventbox.h>

#include <functional>

#include "platform/json/platform_json.h"

namespace qv::planning {

struct TaskDropHandlers {
  std::function<bool(const Json& task)> accepts;
  std::function<void(const Json& task)> drop;
  // While an accepted task is held over the target, and when it leaves.
  std::function<void(bool held)> highlight;
};
// Makes widget a drop target until it is destroyed.
void makeTaskDropTarget(Gtk::Widget& widget, TaskDropHandlers handlers);

struct TaskDragLook {
  int ghostWidth = 150;
  // A new copy of what is dragged, for the window that follows the pointer.
  std::function<Gtk::Widget*()> ghost;
};
// Makes source (an event box) drag task; onClick runs for a click.
void makeTaskDragSource(Gtk::EventBox& source, Json task, TaskDragLook look, std::function<void()> onClick);

}  // namespace qv::planning
