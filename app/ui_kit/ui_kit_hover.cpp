#include "app/ui_kit/ui_kit_hover.h"

#include "app/ui_kit/ui_kit_cursor.h"
#include "app/ui_kit/ui_kit_paint.h"

namespace qv::ui {

namespace {

// The widget whose window is under the device's pointer, or none.
Gtk::Widget* widgetUnder(GdkDevice* device) {
  GdkWindow* under = device ? gdk_device_get_window_at_position(device, nullptr, nullptr) : nullptr;
  gpointer owner = nullptr;
  if (under) gdk_window_get_user_data(under, &owner);
  return owner ? Glib::wrap(GTK_WIDGET(owner)) : nullptr;
}

}  // namespace

HoverRegion::HoverRegion(const std::string& accessibleName, AccessibleRole role, std::function<void()> onTap) {
  set_visible_window(false);
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  useHandCursor(*this);
  makeActivatable(*this, accessibleName, role, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void HoverRegion::on_realize() { Gtk::EventBox::on_realize(); }

void HoverRegion::on_unrealize() {
  // The input window goes, and with it the leave it would get: a region taken out and put back
  // (a kept row of a rebuilt list) would otherwise stay hovered after the pointer is gone.
  bool dying = false;
  for (Gtk::Widget* w = this; w && !dying; w = w->get_parent()) dying = w->in_destruction();
  if (hovered_ && !dying) {
    innerLeave_.disconnect();
    setHovered(false);
    recheck_ = true;
  }
  Gtk::EventBox::on_unrealize();
}

void HoverRegion::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::EventBox::on_size_allocate(allocation);
  // A window made under a pointer that does not move gets no enter.
  if (!recheck_ || !get_mapped()) return;
  recheck_ = false;
  if (pointerInside()) setHovered(true);
}

bool HoverRegion::pointerInside() {
  Gtk::Widget* widget = widgetUnder(gdk_seat_get_pointer(gdk_display_get_default_seat(get_display()->gobj())));
  return widget && (widget == this || widget->is_ancestor(*this));
}

bool HoverRegion::on_enter_notify_event(GdkEventCrossing* event) {
  if (event->detail != GDK_NOTIFY_INFERIOR) setHovered(true);
  return Gtk::EventBox::on_enter_notify_event(event);
}

bool HoverRegion::on_leave_notify_event(GdkEventCrossing* event) {
  if (event->detail != GDK_NOTIFY_INFERIOR) {
    // A widget with a window of its own inside the region (a button shown while hovered) takes the
    // pointer without it leaving: unhovering would hide that button, give the pointer back and
    // show it again, without end. The region stays hovered until the pointer leaves that widget
    // for a point outside it; a leave inside it (a menu popped from that button takes the pointer
    // and gives it back) keeps watching.
    Gtk::Widget* inner = containsRootPoint(event->x_root, event->y_root) ? widgetUnderPointer(event) : nullptr;
    if (inner && inner != this && inner->is_ancestor(*this)) {
      innerLeave_.disconnect();
      innerLeave_ = inner->signal_leave_notify_event().connect(
          [this](GdkEventCrossing* left) {
            if (containsRootPoint(left->x_root, left->y_root)) return false;
            innerLeave_.disconnect();
            setHovered(false);
            return false;
          },
          false);
    } else {
      setHovered(false);
    }
  }
  return Gtk::EventBox::on_leave_notify_event(event);
}

bool HoverRegion::containsRootPoint(double rootX, double rootY) {
  Glib::RefPtr<Gdk::Window> window = get_window();
  if (!window) return false;
  int originX = 0, originY = 0;
  window->get_origin(originX, originY);
  const Gtk::Allocation area = get_allocation();
  const double x = rootX - originX - area.get_x(), y = rootY - originY - area.get_y();
  return x >= 0 && y >= 0 && x < area.get_width() && y < area.get_height();
}

Gtk::Widget* HoverRegion::widgetUnderPointer(GdkEventCrossing* event) {
  return widgetUnder(gdk_event_get_device(reinterpret_cast<GdkEvent*>(event)));
}

void HoverRegion::setHovered(bool on) {
  if (hovered_ == on) return;
  hovered_ = on;
  auto style = get_style_context();
  if (on) {
    style->add_class("qv-hovered");
  } else {
    style->remove_class("qv-hovered");
  }
  if (onHoverChanged_) onHoverChanged_(on);
}

void useHandCursor(Gtk::Widget& widget) { useNamedCursor(widget, "pointer"); }

void useNamedCursor(Gtk::Widget& widget, const char* name) {
  widget.add_events(Gdk::ENTER_NOTIFY_MASK);
  // The window that receives the crossing is the widget's input window (also an input-only one).
  widget.signal_enter_notify_event().connect(
      [name](GdkEventCrossing* event) {
        if (event->window && !g_object_get_data(G_OBJECT(event->window), "qv-hand-cursor")) {
          GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(event->window), name);
          gdk_window_set_cursor(event->window, cursor);
          if (cursor) g_object_unref(cursor);
          g_object_set_data(G_OBJECT(event->window), "qv-hand-cursor", GINT_TO_POINTER(1));
        }
        return false;
      },
      false);
}

FillBox::FillBox(Gtk::Orientation orientation, double radius, std::int64_t durationMs, Target target)
    : Gtk::Box(orientation, 0),
      radius_(radius),
      durationMs_(durationMs),
      target_(std::move(target)),
      fill_(*this, [this] { queue_draw(); }) {
  set_app_paintable(true);
}

void FillBox::ensureKnown() {
  if (palette_) return;
  palette_ = &AppPalette::of(*this);
  from_ = to_ = target_(*palette_);  // equal ends: any step shows this colour
}

void FillBox::refresh() {
  if (!palette_) {
    ensureKnown();
    return;
  }
  const AppColor target = target_(*palette_);
  if (target == to_) return;
  from_ = shownFill();
  to_ = target;
  fill_.set(0);
  fill_.animateTo(1, durationMs_, Curve::easeOut());
}

AppColor FillBox::shownFill() const {
  if (!palette_) return target_(AppPalette::of(*this));
  const double t = fill_.value();
  if (t >= 1) return to_;
  // A transparent end keeps the other end's hue, so a fade never passes through black.
  const AppColor from = from_.a == 0 ? to_.withOpacity(0) : from_;
  const AppColor to = to_.a == 0 ? from_.withOpacity(0) : to_;
  return from.mix(to, t);
}

bool FillBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ensureKnown();
  const AppColor fill = shownFill();
  if (fill.a > 0) {
    if (raised_) {
      drawShadow(cr, 0, 0, get_allocated_width(), get_allocated_height(), radius_, 1, 3, 0,
                 status::black.withOpacity(0.12 * fill.a));
    }
    setSource(cr, fill);
    roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), radius_);
    cr->fill();
  }
  return Gtk::Box::on_draw(cr);
}

void FillBox::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  if (!raised_) return;
  // The shadow reaches 3 px beyond the sides and 4 px below.
  Gtk::Allocation clip(allocation.get_x() - 3, allocation.get_y() - 3, allocation.get_width() + 6,
                       allocation.get_height() + 7);
  set_clip(clip);
}

void FillBox::on_style_updated() {
  Gtk::Box::on_style_updated();
  if (!palette_ || !detail::hasInstalledTheme()) return;
  const AppPalette* now = &AppPalette::of(*this);
  if (now == palette_) return;  // a class change of an ancestor (hovered), not a theme switch
  palette_ = now;
  fill_.stop();
  from_ = to_ = target_(*palette_);
  queue_draw();
}

}  // namespace qv::ui
