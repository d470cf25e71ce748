// The days a task is dragged onto. The day under a held task that accepts it is lit; a release
// there hands it the task; a release anywhere else, or over a part of a day the user does not
// see, changes nothing.
#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "app/planning/planning_ui_task_drag.h"

namespace qv::planning {

struct TaskDropHandlers {
  std::function<bool(const Json& task)> accepts;
  std::function<void(const Json& task)> drop;
  // While an accepted task is held over the target, and when it leaves.
  std::function<void(bool held)> highlight;
};
// Makes widget a drop target until it is destroyed.
void makeTaskDropTarget(Gtk::Widget& widget, TaskDropHandlers handlers);

// Lets hooks' task be dropped on the drop targets.
void dropOnTaskTargets(TaskDragHooks& hooks);

}  // namespace qv::planning
