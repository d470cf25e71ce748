// A task dragged with the pointer inside the window (our own press, move and release, not GTK's
// drag protocol). A press on a source and a move of a few pixels lift the task (GTK keeps the
// pointer on the source until the release): a copy follows the pointer while the source in place
// fades. The owner is told where the task is held and where it was let go; a press and release
// without a move stays a tap.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>

#include "platform/json/platform_json.h"

namespace qv::planning {

struct TaskDragHooks {
  // The task the source shows now (a recycled row shows another one later).
  std::function<Json()> task;
  // Whether the task may be lifted now; without it always.
  std::function<bool(const Json& task)> canLift;
  int ghostWidth = 150;
  // A new copy of what is dragged, for the window that follows the pointer.
  std::function<Gtk::Widget*(const Json& task)> ghost;
  // The task is held at (rootX, rootY); and where it was let go after a move.
  std::function<void(const Json& task, double rootX, double rootY)> onHover;
  std::function<void(const Json& task, double rootX, double rootY)> onDrop;
  // The task was lifted (held) or the drag ended, dropped or broken off (not held).
  std::function<void(bool held)> onHeld;
  // A release without a move. Without it the release (and a double click) goes on to the
  // source's own handlers.
  std::function<void()> onTap;
};

// Makes source drag a task until it is destroyed; once per source.
void makeTaskDragSource(Gtk::Widget& source, TaskDragHooks hooks);

// The task being dragged now, none between drags.
std::optional<Json> draggedTask();

}  // namespace qv::planning
