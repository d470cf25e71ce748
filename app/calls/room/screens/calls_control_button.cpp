/*
 * Paints the round and pill-shaped buttons of the call screens with Cairo and leaves the press to
 * makeActivatable, which is given the caller's callback with the accessible name and role. The
 * round button takes its look from a style set at construction, so a new call state is shown by
 * building a new button; what changes during its life is the hover ink, set by the crossing
 * handlers and read at the next draw. The pill can turn busy later: a tick callback then redraws
 * it on each frame, and that callback's id doubles as the busy flag.
 */
#include "app/calls/room/screens/calls_control_button.h"

#include <gtk/gtk.h>

#include <cmath>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette_in_call.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::calls {

CallControlButton::CallControlButton(char32_t icon, const std::string& tooltip, std::function<void()> onTap,
                                     CallControlStyle style)
    : icon_(icon), style_(std::move(style)) {
  set_size_request(style_.wide ? 72 : 50, 50);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_tooltip_text(tooltip);
  makeActivatable(*this, tooltip, AccessibleRole::pushButton, std::move(onTap));
  // The crossing events have to be in the widget's event mask for the two handlers below to be
  // called.
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  signal_enter_notify_event().connect([this](GdkEventCrossing*) {
    ink_ = 0.12;
    queue_draw();
    // False lets the event go on to further handlers.
    return false;
  });
  signal_leave_notify_event().connect([this](GdkEventCrossing*) {
    ink_ = 0;
    queue_draw();
    return false;
  });
  ui::useHandCursor(*this);
}

// The first match wins: an explicit colour beats off, off beats highlighted, and highlighted beats
// alert. A style with both off and highlighted set is therefore painted in the alert colour.
ui::AppColor CallControlButton::background() const {
  if (style_.color) return *style_.color;
  if (style_.off) return ui::status::alert;
  if (style_.highlighted) return ui::inCallColour::highlighted;
  if (style_.alert) return ui::status::white;
  return ui::status::white.withOpacity(0.16);
}

bool CallControlButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const ui::AppColor fill = background();
  // 25 is half the height of 50, so the 50 wide button comes out as a circle and the 72 wide one
  // as a capsule.
  ui::roundedRect(cr, 0, 0, w, h, 25);
  ui::setSource(cr, fill);
  // The path is kept so the hover ink can fill the same shape; without ink it has to be dropped,
  // or it would join the next path drawn.
  cr->fill_preserve();
  if (ink_ > 0) {
    ui::setSource(cr, ui::status::white.withOpacity(ink_));
    cr->fill();
  } else {
    cr->begin_new_path();
  }
  const double size = 21;
  const double cx = w / 2, cy = h / 2;
  ui::drawCentredIcon(*this, cr, icon_, cx, cy, size, style_.alert ? ui::status::alert : ui::status::white);
  if (style_.off) {
    // The slash runs over the icon's box from 12 % to 88 %, cut out first in the background.
    const double x0 = cx - size / 2 + size * 0.12, y0 = cy - size / 2 + size * 0.12;
    const double x1 = cx - size / 2 + size * 0.88, y1 = cy - size / 2 + size * 0.88;
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    // The 5 wide stroke in the button's own fill goes first and the 2 wide white one over it,
    // which leaves a gap of 1.5 on either side of the slash. On a 50 wide button the line runs
    // from 17.02 to 32.98.
    for (const auto& [width, colour] : {std::pair{5.0, fill}, std::pair{2.0, ui::status::white}}) {
      cr->move_to(x0, y0);
      cr->line_to(x1, y1);
      cr->set_line_width(width);
      ui::setSource(cr, colour);
      cr->stroke();
    }
  }
  if (has_focus()) {
    // Inset by 1, so the 2 wide stroke stays inside the allocation instead of being cut at its
    // edge.
    ui::roundedRect(cr, 1, 1, w - 2, h - 2, 24);
    cr->set_line_width(2);
    ui::setSource(cr, ui::status::white.withOpacity(0.6));
    cr->stroke();
  }
  return true;
}

CallPillButton::CallPillButton(ui::AppColor color, char32_t icon, const std::string& label, std::function<void()> onTap)
    : color_(color), icon_(icon), label_(label) {
  set_size_request(-1, 42);
  makeActivatable(*this, label, AccessibleRole::pushButton, std::move(onTap));
  ui::useHandCursor(*this);
}

void CallPillButton::setBusy(bool busy) {
  // Without this return a second setBusy(true) would overwrite the id in tick_, and the first
  // callback could no longer be removed.
  if (busy == this->busy()) return;
  if (busy) {
    tick_ = gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        [](GtkWidget* widget, GdkFrameClock*, gpointer) -> gboolean {
          gtk_widget_queue_draw(widget);
          return G_SOURCE_CONTINUE;
        },
        nullptr, nullptr);
  } else {
    gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
  }
  queue_draw();
}

bool CallPillButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // An insensitive pill is drawn faded, so a press it would not take is not offered.
  const bool faded = !is_sensitive();
  // Drawn as a group so that fill, icon and label fade together as one picture.
  if (faded) cr->push_group();
  ui::roundedRect(cr, 0, 0, w, h, 12);
  ui::setSource(cr, color_);
  cr->fill();
  if (busy()) {
    drawBusyRing(cr, w / 2, h / 2);
  } else {
    // Icon (17), gap (6) and label are centred as one run. With w = 160 and a label 60 wide, start
    // is 38.5, the icon's centre 47 and the label's centre 91.5.
    const double labelWidth = ui::textWidth(*this, label_, 13, 500);
    const double start = (w - (17 + 6 + labelWidth)) / 2;
    ui::drawCentredIcon(*this, cr, icon_, start + 8.5, h / 2, 17, ui::status::white);
    ui::drawCentredText(*this, cr, label_, start + 23 + labelWidth / 2, h / 2, 13, 500, ui::status::white);
  }
  if (faded) {
    cr->pop_group_to_source();
    cr->paint_with_alpha(0.6);
  }
  return true;
}

void CallPillButton::drawBusyRing(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy) {
  constexpr double kRadius = 7;
  // The clock is null while the widget is not realized; the ring then stands at the start of its
  // turn.
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(gobj()));
  // One turn a second, from the frame clock so every frame moves it alike.
  const double turn = clock ? std::fmod(gdk_frame_clock_get_frame_time(clock) / 1e6, 1.0) : 0;
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  ui::setSource(cr, ui::status::white.withOpacity(0.3));
  cr->arc(cx, cy, kRadius, 0, 2 * M_PI);
  cr->stroke();
  ui::setSource(cr, ui::status::white);
  // The quarter turn back puts the start at the top: at turn 0 the arc runs from twelve to three
  // o'clock, at 0.25 from three to six.
  const double from = turn * 2 * M_PI - M_PI / 2;
  cr->arc(cx, cy, kRadius, from, from + M_PI / 2);
  cr->stroke();
}

}  // namespace qv::calls
