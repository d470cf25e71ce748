#include "app/planning/planning_ui_task_drag.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::planning {

namespace {

// A move shorter than this is still a tap.
constexpr double kLiftDistance = 4;
constexpr double kGhostOpacity = 0.9;
constexpr double kHeldSourceOpacity = 0.35;

struct SourceState {
  TaskDragHooks hooks;
  bool pressed = false;
  Json task;  // taken at the press
  double pressX = 0, pressY = 0, pressRootX = 0, pressRootY = 0;
};

// One pointer, one drag at a time.
struct DragSession {
  Gtk::Widget* source = nullptr;
  std::shared_ptr<SourceState> state;
  std::unique_ptr<Gtk::Window> ghost;
  double offsetX = 0, offsetY = 0;
};

std::unique_ptr<DragSession>& session() {
  static std::unique_ptr<DragSession> current;
  return current;
}

bool isDraggedFrom(const Gtk::Widget& source) { return session() && session()->source == &source; }

void endDrag() {
  std::unique_ptr<DragSession> ended = std::move(session());
  if (!ended) return;
  ended->ghost.reset();
  auto held = ended->state->hooks.onHeld;
  if (!ended->source) {
    // The source went in the middle of a rebuild of what holds it: tell the owner once that is over.
    if (held) Glib::signal_idle().connect_once([held] { held(false); });
    return;
  }
  ended->source->set_opacity(1);
  if (held) held(false);
}

std::unique_ptr<Gtk::Window> makeGhost(Gtk::Widget& source, const SourceState& state) {
  auto ghost = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
  ghost->set_name("qv-task-drag-ghost");
  ghost->set_type_hint(Gdk::WINDOW_TYPE_HINT_DND);
  if (auto* top = dynamic_cast<Gtk::Window*>(source.get_toplevel())) ghost->set_transient_for(*top);
  // Where windows are composited the copy's rounded corners show what lies below.
  Glib::RefPtr<Gdk::Screen> screen = ghost->get_screen();
  if (screen->is_composited() && screen->get_rgba_visual()) {
    gtk_widget_set_visual(GTK_WIDGET(ghost->gobj()), screen->get_rgba_visual()->gobj());
    ghost->set_app_paintable(true);
    ghost->signal_draw().connect(
        [](const Cairo::RefPtr<Cairo::Context>& cr) {
          cr->save();
          cr->set_operator(Cairo::OPERATOR_SOURCE);
          ui::setSource(cr, ui::status::clear);
          cr->paint();
          cr->restore();
          return false;
        },
        false);
  }
  ghost->set_opacity(kGhostOpacity);
  ghost->set_size_request(state.hooks.ghostWidth, -1);
  if (state.hooks.ghost) ghost->add(*state.hooks.ghost(state.task));
  return ghost;
}

void moveDrag(double rootX, double rootY) {
  DragSession& drag = *session();
  drag.ghost->move(static_cast<int>(rootX - drag.offsetX), static_cast<int>(rootY - drag.offsetY));
  // The hook may end the drag (a rebuilt view takes the source away).
  const std::shared_ptr<SourceState> state = drag.state;
  if (state->hooks.onHover) state->hooks.onHover(state->task, rootX, rootY);
}

void beginDrag(Gtk::Widget& source, const std::shared_ptr<SourceState>& state, double rootX, double rootY) {
  endDrag();
  auto drag = std::make_unique<DragSession>();
  drag->source = &source;
  drag->state = state;
  drag->offsetX = std::min<double>(state->pressX, state->hooks.ghostWidth - 8);
  drag->offsetY = state->pressY;
  drag->ghost = makeGhost(source, *state);
  drag->ghost->move(static_cast<int>(rootX - drag->offsetX), static_cast<int>(rootY - drag->offsetY));
  drag->ghost->show_all();
  source.set_opacity(kHeldSourceOpacity);
  session() = std::move(drag);
  if (state->hooks.onHeld) state->hooks.onHeld(true);
}

bool onPress(Gtk::Widget& source, SourceState& state, const GdkEventButton& event) {
  if (event.button != GDK_BUTTON_PRIMARY) return false;
  if (event.type != GDK_BUTTON_PRESS) {
    // A double click on a source that taps itself is no double click on what holds it.
    return state.hooks.onTap != nullptr;
  }
  if (isDraggedFrom(source)) endDrag();  // a release we never saw
  state.pressed = false;
  const Json task = state.hooks.task ? state.hooks.task() : Json();
  if (state.hooks.canLift && !state.hooks.canLift(task)) return false;
  state.pressed = true;
  state.task = task;
  state.pressX = event.x;
  state.pressY = event.y;
  state.pressRootX = event.x_root;
  state.pressRootY = event.y_root;
  // Taken here, so the press does not also start what lies under the source (a pan, a day's click).
  return true;
}

bool onMotion(Gtk::Widget& source, const std::shared_ptr<SourceState>& state, const GdkEventMotion& event) {
  if (!state->pressed) return false;
  if (!isDraggedFrom(source)) {
    if (std::hypot(event.x_root - state->pressRootX, event.y_root - state->pressRootY) < kLiftDistance) return true;
    beginDrag(source, state, event.x_root, event.y_root);
  }
  if (isDraggedFrom(source)) moveDrag(event.x_root, event.y_root);
  return true;
}

bool onRelease(Gtk::Widget& source, const std::shared_ptr<SourceState>& state, const GdkEventButton& event) {
  if (event.button != GDK_BUTTON_PRIMARY || !state->pressed) return false;
  state->pressed = false;
  if (!isDraggedFrom(source)) {
    if (!state->hooks.onTap) return false;
    // The tap may close what holds this source: nothing of it is used after.
    auto tap = state->hooks.onTap;
    tap();
    return true;
  }
  const Json task = state->task;
  auto drop = state->hooks.onDrop;
  endDrag();
  // The drop may rebuild the view and take this source away: nothing of it is used after.
  if (drop) drop(task, event.x_root, event.y_root);
  return true;
}

}  // namespace

void makeTaskDragSource(Gtk::Widget& source, TaskDragHooks hooks) {
  auto state = std::make_shared<SourceState>();
  state->hooks = std::move(hooks);
  source.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  // Before the source's own handlers, so a release that ends a drag is not also a tap.
  source.signal_event().connect(
      [state, &source](GdkEvent* event) {
        switch (event->type) {
          case GDK_BUTTON_PRESS:
          case GDK_2BUTTON_PRESS:
          case GDK_3BUTTON_PRESS:
            return onPress(source, *state, event->button);
          case GDK_MOTION_NOTIFY:
            return onMotion(source, state, event->motion);
          case GDK_BUTTON_RELEASE:
            return onRelease(source, state, event->button);
          case GDK_GRAB_BROKEN:
            state->pressed = false;
            if (isDraggedFrom(source)) endDrag();
            return false;
          default:
            return false;
        }
      },
      false);
  source.add_destroy_notify_callback(&source, [](void* data) -> void* {
    if (session() && session()->source == data) {
      session()->source = nullptr;
      endDrag();
    }
    return nullptr;
  });
}

std::optional<Json> draggedTask() {
  if (!session()) return std::nullopt;
  return session()->state->task;
}

}  // namespace qv::planning
