#include "app/ui_kit/ui_kit_delayed_tooltip.h"

#include <gdkmm/display.h>
#include <gdkmm/seat.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_tooltip_inside.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {

constexpr const char* kDataKey = "qv-delayed-tooltip";
// Below the pointer's hot spot, clear of the cursor image.
constexpr int kBelowPointer = 22;

}  // namespace

DelayedTooltip::DelayedTooltip(Gtk::Widget& owner, std::string text, std::int64_t delayMs)
    : owner_(owner), text_(std::move(text)), delayMs_(delayMs), wait_(owner) {
  owner.add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::POINTER_MOTION_MASK |
                   Gdk::BUTTON_PRESS_MASK);
  setAccessibleDescription(owner, text_);
}

DelayedTooltip::~DelayedTooltip() = default;

Gtk::Window* DelayedTooltip::shown() const { return popup_ && popup_->get_visible() ? popup_.get() : nullptr; }

void DelayedTooltip::restart() {
  if (shown()) return;
  wait_.start(delayMs_, [this] { show(); });
}

void DelayedTooltip::hide() {
  wait_.cancel();
  if (popup_) popup_->hide();
}

void DelayedTooltip::show() {
  auto* top = dynamic_cast<Gtk::Window*>(owner_.get_toplevel());
  if (!top || !owner_.get_mapped() || text_.empty()) return;
  if (!popup_) {
    popup_ = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
    popup_->set_type_hint(Gdk::WINDOW_TYPE_HINT_TOOLTIP);
    popup_->get_style_context()->add_class("qv-tooltip");
    auto* label = makeText(text_, 12, 400);
    label->get_style_context()->add_class("qv-tooltip-text");
    label->set_line_wrap(true);
    label->set_max_width_chars(48);
    label->set_xalign(0);
    // A popup window leaves its style's padding out: the text keeps it as its margins.
    label->set_margin_start(8);
    label->set_margin_end(8);
    label->set_margin_top(4);
    label->set_margin_bottom(4);
    popup_->add(*label);
  }
  popup_->set_transient_for(*top);
  int width = 0, height = 0, ignored = 0;
  popup_->get_child()->show_all();
  popup_->get_preferred_width(ignored, width);
  popup_->get_preferred_height_for_width(width, ignored, height);
  // A window sizes a wrapping text for its narrowest width, a word a line: held to the text's
  // natural width it takes the few lines it was measured at.
  popup_->set_size_request(width, height);
  popup_->show_all();
  int px = 0, py = 0;
  if (auto seat = owner_.get_display()->get_default_seat(); seat && seat->get_pointer()) {
    seat->get_pointer()->get_position(px, py);
  } else {
    owner_.get_window()->get_root_coords(0, 0, px, py);
  }
  GdkRectangle bounds{0, 0, top->get_allocated_width(), top->get_allocated_height()};
  top->get_window()->get_origin(bounds.x, bounds.y);
  // Where there is no room below the pointer, above it.
  const GdkPoint at = placedInside({px - width / 2, py + kBelowPointer, width, height}, bounds, py - kTooltipAbovePointer);
  popup_->move(at.x, at.y);
}

DelayedTooltip& setDelayedTooltip(Gtk::Widget& widget, const std::string& text, std::int64_t delayMs) {
  auto* tip = new DelayedTooltip(widget, text, delayMs);
  g_object_set_data_full(G_OBJECT(widget.gobj()), kDataKey, tip,
                         [](gpointer data) { delete static_cast<DelayedTooltip*>(data); });
  widget.signal_enter_notify_event().connect([&widget](GdkEventCrossing*) {
    if (DelayedTooltip* own = delayedTooltipOf(widget)) own->restart();
    return false;
  });
  widget.signal_motion_notify_event().connect([&widget](GdkEventMotion*) {
    if (DelayedTooltip* own = delayedTooltipOf(widget)) own->restart();
    return false;
  });
  widget.signal_leave_notify_event().connect([&widget](GdkEventCrossing* event) {
    // Crossing into a child of the widget is not leaving it.
    if (event->detail == GDK_NOTIFY_INFERIOR) return false;
    if (DelayedTooltip* own = delayedTooltipOf(widget)) own->hide();
    return false;
  });
  widget.signal_button_press_event().connect([&widget](GdkEventButton*) {
    if (DelayedTooltip* own = delayedTooltipOf(widget)) own->hide();
    return false;
  }, false);
  widget.signal_unmap().connect([&widget] {
    if (DelayedTooltip* own = delayedTooltipOf(widget)) own->hide();
  });
  return *tip;
}

DelayedTooltip* delayedTooltipOf(Gtk::Widget& widget) {
  return static_cast<DelayedTooltip*>(g_object_get_data(G_OBJECT(widget.gobj()), kDataKey));
}

}  // namespace qv::ui
