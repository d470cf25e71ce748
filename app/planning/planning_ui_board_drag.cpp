/*
 * Turns button and motion events on board cards into a drag. attach() sends a card's events to
 * onEvent(), which keeps the single current press in press_; lift() makes that press a drag once
 * the pointer has gone far enough, and end() clears the press and the ghost together however the
 * gesture stops. The hooks tell the board about hovering, dropping and the start or end of a drag.
 */
#include "app/planning/planning_ui_board_drag.h"

#include <cmath>

#include "app/planning/planning_ui_board_card.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

namespace {

// A press moves this far before it counts as a drag rather than a tap.
constexpr double kLiftDistance = 6;
// Matches a card in its column: 290 wide, less the list's side margins of 8 each, is 274.
constexpr int kGhostWidth = 274;

}  // namespace

BoardCardDrag::BoardCardDrag(Hooks hooks) : hooks_(std::move(hooks)) {}

BoardCardDrag::~BoardCardDrag() {
  // Emptied first, so that end() cannot call onChanged on an owner that is itself being destroyed.
  hooks_ = {};
  end();
}

// The handler holds this object and the card by reference, so the drag object must outlive the
// events of every card attached to it.
void BoardCardDrag::attach(BoardTaskCard& card) {
  card.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  // Before the card's own handlers, so a release that ends a drag is not also a tap.
  card.signal_event().connect([this, &card](GdkEvent* event) { return onEvent(card, event); }, false);
}

std::optional<std::string> BoardCardDrag::draggedId() const {
  if (!press_ || !press_->lifted) return std::nullopt;
  return jsonTextForm(tasks::memberOf(press_->task, "id"));
}

bool BoardCardDrag::onEvent(BoardTaskCard& card, GdkEvent* event) {
  switch (event->type) {
    case GDK_BUTTON_PRESS: {
      if (event->button.button != GDK_BUTTON_PRIMARY) return false;
      // Closes a press that is still open, for example one whose release never arrived.
      end();
      if (hooks_.canLift && !hooks_.canLift(card.task())) return false;
      // Taken here, so the press does not also start a pan of the board under the card.
      press_ = std::make_unique<Press>(
          Press{GTK_WIDGET(card.gobj()), card.task(), event->button.x_root, event->button.y_root, event->button.x, event->button.y});
      // GObject writes null into this very field when the card is destroyed, so the Press must
      // stay at one address and be unregistered before it is freed; end() does that.
      g_object_add_weak_pointer(G_OBJECT(press_->card), reinterpret_cast<gpointer*>(&press_->card));
      return true;
    }
    case GDK_MOTION_NOTIFY: {
      if (!press_ || press_->card != GTK_WIDGET(card.gobj())) return false;
      const double x = event->motion.x_root;
      const double y = event->motion.y_root;
      if (!press_->lifted) {
        // Straight-line distance: 4 across and 4 down is about 5.7 and still a tap, 5 across and 4
        // down is about 6.4 and lifts the card.
        if (std::hypot(x - press_->rootX, y - press_->rootY) < kLiftDistance) return false;
        lift(card, x, y);
      }
      // Taking off the offset keeps the pointer on the same spot of the card: pressed at (20, 10)
      // inside it, a pointer at (500, 300) puts the ghost at (480, 290).
      if (ghost_) ghost_->move(static_cast<int>(x - press_->offsetX), static_cast<int>(y - press_->offsetY));
      if (hooks_.onHover) hooks_.onHover(press_->task, x, y);
      return true;
    }
    case GDK_BUTTON_RELEASE: {
      if (!press_ || event->button.button != GDK_BUTTON_PRIMARY) return false;
      const bool lifted = press_->lifted;
      // Copied because end() frees the press, and with it the task, before onDrop needs it.
      const Json task = press_->task;
      end();
      if (!lifted) return false;
      if (hooks_.onDrop) hooks_.onDrop(task, event->button.x_root, event->button.y_root);
      return true;
    }
    // The pointer grab was lost, so the drag is broken off without a drop.
    case GDK_GRAB_BROKEN:
      end();
      return false;
    default:
      return false;
  }
}

void BoardCardDrag::lift(BoardTaskCard& card, double rootX, double rootY) {
  // Set before onChanged runs below, so that draggedId() already names the task when the board
  // repaints.
  press_->lifted = true;
  card.set_opacity(0.35);
  ghost_ = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
  ghost_->set_type_hint(Gdk::WINDOW_TYPE_HINT_DND);
  if (auto* top = dynamic_cast<Gtk::Window*>(card.get_toplevel())) ghost_->set_transient_for(*top);
  // Where windows are composited the card's rounded corners show what lies below.
  Glib::RefPtr<Gdk::Screen> screen = ghost_->get_screen();
  if (screen->is_composited() && screen->get_rgba_visual()) {
    gtk_widget_set_visual(GTK_WIDGET(ghost_->gobj()), screen->get_rgba_visual()->gobj());
    ghost_->set_app_paintable(true);
    ghost_->signal_draw().connect(
        [](const Cairo::RefPtr<Cairo::Context>& cr) {
          cr->save();
          // SOURCE replaces the pixels where the default operator would blend, so painting alpha 0
          // really clears them; returning false then lets the card draw on top.
          cr->set_operator(Cairo::OPERATOR_SOURCE);
          cr->set_source_rgba(0, 0, 0, 0);
          cr->paint();
          cr->restore();
          return false;
        },
        false);
  }
  // The ghost has a card of its own, so it stays whole when the column under it is rebuilt.
  auto* copy = Gtk::make_managed<BoardTaskCard>();
  copy->show(press_->task, false);
  copy->set_size_request(kGhostWidth, -1);
  ghost_->add(*copy);
  ghost_->set_opacity(0.9);
  ghost_->move(static_cast<int>(rootX - press_->offsetX), static_cast<int>(rootY - press_->offsetY));
  ghost_->show_all();
  if (hooks_.onChanged) hooks_.onChanged();
}

// Does nothing without a press. onChanged comes last, when press_ is gone and draggedId() gives
// none; it is skipped for a mere tap.
void BoardCardDrag::end() {
  if (!press_) return;
  const bool lifted = press_->lifted;
  // Null when the card was destroyed during the press; then there is neither an opacity to restore
  // nor a weak pointer to remove.
  if (press_->card) {
    if (lifted) gtk_widget_set_opacity(press_->card, 1.0);
    g_object_remove_weak_pointer(G_OBJECT(press_->card), reinterpret_cast<gpointer*>(&press_->card));
  }
  press_.reset();
  ghost_.reset();
  if (lifted && hooks_.onChanged) hooks_.onChanged();
}

}  // namespace qv::planning
