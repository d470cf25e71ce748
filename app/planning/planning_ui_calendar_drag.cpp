/*
 * Runs the drag of a task from an event box to a target widget with plain pointer events. Targets
 * register in one shared list, and session() holds at most one drag. A source's press notes where
 * it began, motion past the threshold calls beginDrag, each motion then calls moveDrag to shift
 * the ghost and light the target, and the release calls endDrag and hands over the task.
 * Destroying a source or a target in mid-drag clears its pointer from the session.
 */
#include "app/planning/planning_ui_calendar_drag.h"

#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include "app/ui_kit/ui_kit_cursor.h"

namespace qv::planning {

namespace {

// A move shorter than this is still a click.
constexpr double kDragThreshold = 4;
constexpr double kGhostOpacity = 0.9;
constexpr double kHeldSourceOpacity = 0.35;

struct DropTarget {
  Gtk::Widget* widget;
  TaskDropHandlers handlers;
};

// The session and the destroy callbacks keep pointers to entries, so this is a list: adding or
// removing one target leaves the others' addresses as they were.
std::list<DropTarget>& dropTargets() {
  static std::list<DropTarget> targets;
  return targets;
}

// Compares in root coordinates. In a window at (100, 50), an 80 by 40 widget at (20, 30) covers x
// from 120 up to but not including 200, so two neighbouring days do not both claim the shared
// edge.
bool containsRootPoint(Gtk::Widget& widget, double rootX, double rootY) {
  if (!widget.get_mapped() || !widget.get_is_drawable()) return false;
  Gtk::Widget* top = widget.get_toplevel();
  if (!top || !top->get_window()) return false;
  int x = 0, y = 0, originX = 0, originY = 0;
  if (!widget.translate_coordinates(*top, 0, 0, x, y)) return false;
  top->get_window()->get_origin(originX, originY);
  const double left = originX + x, topEdge = originY + y;
  return rootX >= left && rootY >= topEdge && rootX < left + widget.get_allocated_width() &&
         rootY < topEdge + widget.get_allocated_height();
}

struct DragSession {
  Gtk::Widget* source = nullptr;
  Json task;
  std::unique_ptr<Gtk::Window> ghost;
  double offsetX = 0, offsetY = 0;
  DropTarget* over = nullptr;  // accepting the task
};

std::unique_ptr<DragSession>& session() {
  static std::unique_ptr<DragSession> current;
  return current;
}

void light(DropTarget* target, bool on) {
  if (target && target->handlers.highlight) target->handlers.highlight(on);
}

// Ends the drag: the target the task was released over, or none.
DropTarget* endDrag() {
  // The session is emptied before the highlight callback runs, and the ghost window goes with it
  // on return. The result points into dropTargets(), so it outlives the ended session.
  std::unique_ptr<DragSession> ended = std::move(session());
  if (!ended) return nullptr;
  light(ended->over, false);
  if (ended->source) ended->source->set_opacity(1);
  return ended->over;
}

void moveDrag(double rootX, double rootY) {
  DragSession& drag = *session();
  drag.ghost->move(static_cast<int>(rootX - drag.offsetX), static_cast<int>(rootY - drag.offsetY));
  DropTarget* found = nullptr;
  for (DropTarget& target : dropTargets()) {
    // The first target under the pointer decides: if it refuses the task, the search stops and
    // nothing is lit. A target without accepts takes any task.
    if (containsRootPoint(*target.widget, rootX, rootY)) {
      if (!target.handlers.accepts || target.handlers.accepts(drag.task)) found = &target;
      break;
    }
  }
  if (found == drag.over) return;
  light(drag.over, false);
  drag.over = found;
  light(found, true);
}

void beginDrag(Gtk::EventBox& source, const Json& task, const TaskDragLook& look, double x, double y) {
  auto drag = std::make_unique<DragSession>();
  drag->source = &source;
  drag->task = task;
  // Keeps the pointer over a ghost narrower than its chip: grabbed at x 180 with a ghost of 150
  // the offset is 142, while x 40 stays 40.
  drag->offsetX = std::min<double>(x, look.ghostWidth - 8);
  drag->offsetY = y;
  drag->ghost = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
  drag->ghost->set_name("qv-task-drag-ghost");
  drag->ghost->set_opacity(kGhostOpacity);
  drag->ghost->set_size_request(look.ghostWidth, -1);
  if (auto* top = dynamic_cast<Gtk::Window*>(source.get_toplevel())) drag->ghost->set_transient_for(*top);
  if (look.ghost) drag->ghost->add(*look.ghost());
  drag->ghost->show_all();
  source.set_opacity(kHeldSourceOpacity);
  session() = std::move(drag);
}

struct SourceState {
  Json task;
  TaskDragLook look;
  std::function<void()> onClick;
  bool pressed = false;
  double pressX = 0, pressY = 0, pressRootX = 0, pressRootY = 0;
};

}  // namespace

void makeTaskDropTarget(Gtk::Widget& widget, TaskDropHandlers handlers) {
  auto& targets = dropTargets();
  targets.push_back(DropTarget{&widget, std::move(handlers)});
  auto* entry = &targets.back();
  widget.add_destroy_notify_callback(entry, [](void* data) -> void* {
    auto* gone = static_cast<DropTarget*>(data);
    if (session() && session()->over == gone) session()->over = nullptr;
    dropTargets().remove_if([gone](const DropTarget& target) { return &target == gone; });
    return nullptr;
  });
}

void makeTaskDragSource(Gtk::EventBox& source, Json task, TaskDragLook look, std::function<void()> onClick) {
  auto state = std::make_shared<SourceState>(SourceState{std::move(task), std::move(look), std::move(onClick)});
  source.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  // Presses on the chip's avatars and labels come to the source, so a drag starts anywhere on it.
  source.set_above_child(true);
  ui::useNamedCursor(source, "pointer");
  source.signal_button_press_event().connect([state](GdkEventButton* event) {
    if (event->button != 1) return false;
    if (event->type == GDK_BUTTON_PRESS) {
      state->pressed = true;
      state->pressX = event->x;
      state->pressY = event->y;
      state->pressRootX = event->x_root;
      state->pressRootY = event->y_root;
    }
    return true;  // a double-click on a chip is no double-click on its day
  }, false);
  source.signal_motion_notify_event().connect([state, &source](GdkEventMotion* event) {
    if (!state->pressed) return false;
    if (!session()) {
      // A move of (3, 2) is about 3.6 pixels and still a click; (3, 3) is about 4.2 and starts the
      // drag.
      if (std::hypot(event->x_root - state->pressRootX, event->y_root - state->pressRootY) < kDragThreshold) return true;
      beginDrag(source, state->task, state->look, state->pressX, state->pressY);
    }
    if (session() && session()->source == &source) moveDrag(event->x_root, event->y_root);
    return true;
  }, false);
  source.signal_button_release_event().connect([state, &source](GdkEventButton* event) {
    if (event->button != 1 || !state->pressed) return false;
    state->pressed = false;
    if (session() && session()->source == &source) {
      // Settles the target at the release point itself, since the last motion event may lie
      // elsewhere. The task is copied next because endDrag destroys the session that holds it.
      moveDrag(event->x_root, event->y_root);
      const Json task = session()->task;
      if (DropTarget* target = endDrag()) {
        // The drop may rebuild the days and take this source away: nothing of it is used after.
        auto drop = target->handlers.drop;
        if (drop) drop(task);
      }
      return true;
    }
    if (state->onClick) state->onClick();
    return true;
  }, false);
  source.add_destroy_notify_callback(&source, [](void* data) -> void* {
    if (session() && session()->source == data) {
      // Nulled so that endDrag does not touch the dying widget; its result is ignored, so no drop
      // takes place.
      session()->source = nullptr;
      endDrag();
    }
    return nullptr;
  });
}

}  // namespace qv::planning
