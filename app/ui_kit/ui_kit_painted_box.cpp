/*
 * Puts a painted background under an ordinary GTK box and gives labels a colour of their own.
 * PaintedBox holds a function from palette to decoration and calls it at every draw and size
 * allocation, so it keeps no theme colours itself. The ready-made looks capture their arguments by
 * value and can outlive the caller's.
 */
#include "app/ui_kit/ui_kit_painted_box.h"

#include <gtkmm/label.h>
#include <pango/pango.h>

#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

// The outer box only carries the paint and its single child; orientation and spacing go to the
// inner box, whose margins are the padding.
PaintedBox::PaintedBox(Gtk::Orientation orientation, int spacing, Look look, Padding padding)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), look_(std::move(look)), content_(orientation, spacing) {
  set_app_paintable(true);
  content_.set_margin_start(padding.left);
  content_.set_margin_top(padding.top);
  content_.set_margin_end(padding.right);
  content_.set_margin_bottom(padding.bottom);
  pack_start(content_, true, true);
}

bool PaintedBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // Painted before the base class draws the children, which would otherwise be covered.
  paintDecoration(cr, 0, 0, get_allocated_width(), get_allocated_height(), look_(AppPalette::of(*this)));
  return Gtk::Box::on_draw(cr);
}

void PaintedBox::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  // The shadow's reach counts also while it is transparent: an eased look may cast it later.
  const BoxShadow shadow = look_(AppPalette::of(*this)).shadow;
  const int around = static_cast<int>(std::ceil(shadow.reachAround()));
  const int below = static_cast<int>(std::ceil(shadow.reachBelow()));
  if (around == 0 && below == 0) return;
  // With 12 around and 18 below, a 100 by 50 box at (20, 20) gets a clip of 124 by 80 at (8, 8).
  Gtk::Allocation clip(allocation.get_x() - around, allocation.get_y() - around, allocation.get_width() + 2 * around,
                       allocation.get_height() + around + below);
  // Joined with the clip the base class left, so children that reach further out are not cut.
  clip.join(get_clip());
  set_clip(clip);
}

PaintedBox::Look tintedLook(AppColor colour, double opacity, double radius) {
  return [colour, opacity, radius](const AppPalette&) {
    return BoxDecoration{colour.withOpacity(opacity), status::clear, 0, radius};
  };
}

PaintedBox::Look surfaceCardLook(double radius) {
  return [radius](const AppPalette& p) { return BoxDecoration{p.surface, p.border, 1, radius}; };
}

void setTextColour(Gtk::Label& label, const AppColor& colour) {
  PangoAttrList* current = gtk_label_get_attributes(label.gobj());
  // The current list belongs to the label, so a copy is changed; font attributes in it stay.
  PangoAttrList* list = current ? pango_attr_list_copy(current) : pango_attr_list_new();
  auto channel = [](double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
  pango_attr_list_change(list, pango_attr_foreground_new(channel(colour.r), channel(colour.g), channel(colour.b)));
  // Pango's renderer takes alpha 0 as not set, so a fully transparent colour is given the lowest
  // alpha above it.
  pango_attr_list_change(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(colour.a))));
  gtk_label_set_attributes(label.gobj(), list);
  // The label holds its own reference by now; this drops ours.
  pango_attr_list_unref(list);
}

Gtk::Label* makeColouredText(const std::string& text, double sizePx, int weight, const AppColor& colour,
                             bool ellipsize) {
  auto* label = makeText(text, sizePx, weight, {}, ellipsize);
  setTextColour(*label, colour);
  return label;
}

Gtk::Label* makeColouredIcon(char32_t glyph, double sizePx, const AppColor& colour) {
  auto* label = makeIcon(glyph, sizePx);
  setTextColour(*label, colour);
  return label;
}

}  // namespace qv::ui
