/*
 * Paints a card's surface around its children and sets up labels that fit its width. The look
 * function runs at each draw, so it must stay callable for the frame's whole life.
 */
#include "app/chat/cards/cards_frame.h"

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::cards {

CardFrame::CardFrame(Look look) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), look_(std::move(look)) {
  set_app_paintable(true);
}

bool CardFrame::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::BoxDecoration look = look_(ui::AppPalette::of(*this));
  const double w = get_allocated_width(), h = get_allocated_height();
  cr->save();
  ui::roundedRect(cr, 0, 0, w, h, look.radius);
  cr->clip();
  ui::setSource(cr, look.fill);
  cr->paint();
  Gtk::Box::on_draw(cr);
  cr->restore();
  // Drawn after the restore, outside the rounded clip. The half-pixel inset puts a 1 px line on
  // whole pixels, and the radius shrinks with it.
  ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, look.radius - 0.5);
  ui::setSource(cr, look.border);
  cr->set_line_width(look.borderWidth);
  cr->stroke();
  return false;
}

Gtk::Label* wrappingLabel(Gtk::Label* label, int lines) {
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  label->set_max_width_chars(1);  // the card's width decides, not the text's length
  // GTK honours the line cap only when wrapping and an ellipsis are both on.
  if (lines > 0) {
    label->set_lines(lines);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  return label;
}

}  // namespace qv::cards
