#include "app/ui_kit/ui_kit_hover.h"


namespace qv::ui {

HoverRegion::HoverRegion(const std::string& accessibleName, AccessibleRole role, std::function<void()> onTap) {
  set_visible_window(false);
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  useHandCursor(*this);
  makeActivatable(*this, accessibleName, role, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void HoverRegion::on_realize() { Gtk::EventBox::on_realize(); }

bool HoverRegion::on_enter_notify_event(GdkEventCrossing* event) {
  if (event->detail != GDK_NOTIFY_INFERIOR) setHovered(true);
  return Gtk::EventBox::on_enter_notify_event(event);
}

bool HoverRegion::on_leave_notify_event(GdkEventCrossing* event) {
  if (event->detail != GDK_NOTIFY_INFERIOR) setHovered(false);
  return Gtk::EventBox::on_leave_notify_event(event);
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
}

void useHandCursor(Gtk::Widget& widget) {
  widget.add_events(Gdk::ENTER_NOTIFY_MASK);
  // The window that receives the crossing is the widget's input window (also an input-only one).
  widget.signal_enter_notify_event().connect(
      [](GdkEventCrossing* event) {
        if (event->window && !g_object_get_data(G_OBJECT(event->window), "qv-hand-cursor")) {
          GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(event->window), "pointer");
          gdk_window_set_cursor(event->window, cursor);
          if (cursor) g_object_unref(cursor);
          g_object_set_data(G_OBJECT(event->window), "qv-hand-cursor", GINT_TO_POINTER(1));
        }
        return false;
      },
      false);
}

}  // namespace qv::ui
