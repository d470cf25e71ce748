/*
 * Paints the editor's rounded background and border and eases the border from one state to the
 * next. setState only records where the change starts and ends and sees that a tick callback runs;
 * tick moves the width and colour along by the frame clock and queues a redraw; on_draw paints
 * whatever they are at that moment.
 */
#include "app/editor/view/editor_rich_frame.h"

#include <gdkmm/frameclock.h>

#include <algorithm>
#include <cmath>

namespace qv::editor {
namespace {
constexpr double kChangeUs = 120000;
constexpr double kRestWidth = 1;
constexpr double kMarkedWidth = 1.6;
}  // namespace

RichEditorFrame::RichEditorFrame(const ui::RichEditorTheme& theme)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), theme_(theme), colour_(theme.border), from_(theme.border),
      to_(theme.border) {
  set_app_paintable(true);
  // The border stands inside the box, clear of the children.
  set_border_width(2);
}

void RichEditorFrame::setState(bool active, bool dragOver) {
  const double width = dragOver || active ? kMarkedWidth : kRestWidth;
  const ui::AppColor colour = dragOver ? theme_.accent : active ? theme_.focus : theme_.border;
  if (width == toWidth_ && colour == to_) return;
  // A change that comes in the middle of another starts from what is on screen, so the border does
  // not jump.
  fromWidth_ = width_;
  from_ = colour_;
  toWidth_ = width;
  to_ = colour;
  // The next tick takes its own frame time as the start, also when the callback is already
  // running.
  startUs_ = -1;
  if (tick_ == 0) {
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) { return tick(clock); });
  }
}

bool RichEditorFrame::tick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (startUs_ < 0) startUs_ = now;
  const double t = std::clamp((now - startUs_) / kChangeUs, 0.0, 1.0);
  // From rest to focus, 30 ms in, t is 0.25 and the width 1 + 0.6 * 0.25 = 1.15.
  width_ = fromWidth_ + (toWidth_ - fromWidth_) * t;
  colour_ = from_.mix(to_, t);
  queue_draw();
  if (t < 1) return true;
  tick_ = 0;
  return false;
}

bool RichEditorFrame::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // A stroke lies half on each side of its path; this keeps the outer half inside the allocation.
  const double inset = width_ / 2;
  const double r = theme_.radius;
  const auto path = [&] {
    cr->begin_new_sub_path();
    cr->arc(w - inset - r, inset + r, r, -M_PI / 2, 0);
    cr->arc(w - inset - r, h - inset - r, r, 0, M_PI / 2);
    cr->arc(inset + r, h - inset - r, r, M_PI / 2, M_PI);
    cr->arc(inset + r, inset + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
  };
  path();
  cr->set_source_rgba(theme_.background.r, theme_.background.g, theme_.background.b, theme_.background.a);
  cr->fill();
  const bool drawn = Gtk::Box::on_draw(cr);
  // fill() has used up the path, so it is built again; the stroke comes after the children and
  // lies on top.
  path();
  cr->set_line_width(width_);
  cr->set_source_rgba(colour_.r, colour_.g, colour_.b, colour_.a);
  cr->stroke();
  return drawn;
}

}  // namespace qv::editor
