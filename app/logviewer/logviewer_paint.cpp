/*
 * Asks the held look function for a decoration at each draw and paints it beneath the child, or
 * draws the child alone when no function is set.
 */
#include "app/logviewer/logviewer_paint.h"

namespace qv::logviewer {

// Without a visible window the box draws on its parent's, so the parent shows through around the
// rounded corners.
PaintedBox::PaintedBox(Look look) : look_(std::move(look)) { set_visible_window(false); }

void PaintedBox::setLook(Look look) {
  look_ = std::move(look);
  queue_draw();
}

bool PaintedBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (look_) {
    const ui::BoxDecoration look = look_(*this);
    ui::paintDecoration(cr, 0, 0, get_allocated_width(), get_allocated_height(), look);
  }
  return Gtk::EventBox::on_draw(cr);
}

}  // namespace qv::logviewer
