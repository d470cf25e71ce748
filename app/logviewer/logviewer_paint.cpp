#include "app/logviewer/logviewer_paint.h"

#include <pangomm/attrlist.h>

namespace qv::logviewer {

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

void setLabelColour(Gtk::Label& label, const ui::AppColor& colour) {
  auto to16 = [](double channel) { return static_cast<guint16>(channel * 65535); };
  Pango::AttrList attributes = label.get_attributes();
  auto fg = Pango::Attribute::create_attr_foreground(to16(colour.r), to16(colour.g), to16(colour.b));
  auto alpha = Pango::Attribute::create_attr_foreground_alpha(to16(colour.a));
  attributes.change(fg);
  attributes.change(alpha);
  label.set_attributes(attributes);
}

}  // namespace qv::logviewer
