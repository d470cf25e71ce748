#include "app/planning/planning_ui_calendar_drop.h"

#include <list>

#include "engine/toolkit/toolkit_visible_point.h"

namespace qv::planning {

namespace {

struct DropTarget {
  Gtk::Widget* widget;
  TaskDropHandlers handlers;
};

std::list<DropTarget>& dropTargets() {
  static std::list<DropTarget> targets;
  return targets;
}

// The target lit under the task held now.
DropTarget*& heldOver() {
  static DropTarget* over = nullptr;
  return over;
}

void light(DropTarget* target, bool on) {
  if (target && target->handlers.highlight) target->handlers.highlight(on);
}

void holdOver(DropTarget* target) {
  if (target == heldOver()) return;
  light(heldOver(), false);
  heldOver() = target;
  light(target, true);
}

// Only a day the user sees takes the task: not one scrolled out of view, nor one under the
// undated panel or a dialog where the task was let go.
DropTarget* acceptingTargetAt(const Json& task, double rootX, double rootY) {
  for (DropTarget& target : dropTargets()) {
    if (rootPointShownOn(*target.widget, rootX, rootY)) {
      return !target.handlers.accepts || target.handlers.accepts(task) ? &target : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

void makeTaskDropTarget(Gtk::Widget& widget, TaskDropHandlers handlers) {
  auto& targets = dropTargets();
  targets.push_back(DropTarget{&widget, std::move(handlers)});
  auto* entry = &targets.back();
  widget.add_destroy_notify_callback(entry, [](void* data) -> void* {
    auto* gone = static_cast<DropTarget*>(data);
    if (heldOver() == gone) heldOver() = nullptr;
    dropTargets().remove_if([gone](const DropTarget& target) { return &target == gone; });
    return nullptr;
  });
}

void dropOnTaskTargets(TaskDragHooks& hooks) {
  hooks.onHover = [](const Json& task, double rootX, double rootY) { holdOver(acceptingTargetAt(task, rootX, rootY)); };
  hooks.onDrop = [](const Json& task, double rootX, double rootY) {
    DropTarget* target = acceptingTargetAt(task, rootX, rootY);
    if (!target) return;
    // The drop may rebuild the days and take this target away: nothing of it is used after.
    auto drop = target->handlers.drop;
    if (drop) drop(task);
  };
  hooks.onHeld = [](bool held) {
    if (!held) holdOver(nullptr);
  };
}

}  // namespace qv::planning
