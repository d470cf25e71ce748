/*
 * Gives the custom painters their shared primitives: source colours, rounded paths, centred text
 * and glyphs, hairlines and shadows. Text and icons go through one store of laid-out Pango layouts
 * per widget; a drawing call takes its layout from there, measures it and moves the context so
 * that the middle lands on the given point. No helper saves or restores the context, so the source
 * colour, path and current point it leaves are the caller's to reset.
 */
#include "app/ui_kit/ui_kit_paint.h"

#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <string_view>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {
namespace {

// A painter's few texts are laid out once, not on every frame: the widget keeps the last ones it
// drew. Each follows its widget's context, whose changes Pango notices by itself.
Glib::RefPtr<Pango::Layout> keptLayout(Gtk::Widget& widget, const std::string& text, const char* family, double sizePx,
                                       int weight) {
  struct Kept {
    std::string text;
    // Kept as a bare pointer, so the string must live as long as the widget; both callers pass a
    // named constant.
    const char* family;
    double sizePx;
    int weight;
    Glib::RefPtr<Pango::Layout> layout;
  };
  using KeptLayouts = std::deque<Kept>;
  // Enough for a painter with up to four texts. One cycling through five would lay out every text
  // again on each frame, because each new entry pushes out the one needed next.
  constexpr std::size_t kKeptLayouts = 4;
  static const GQuark key = g_quark_from_static_string("qv-painted-layouts");
  auto* kept = static_cast<KeptLayouts*>(g_object_get_qdata(G_OBJECT(widget.gobj()), key));
  if (kept == nullptr) {
    kept = new KeptLayouts;
    // The widget owns the store: GObject runs this callback when the widget goes away.
    g_object_set_qdata_full(G_OBJECT(widget.gobj()), key, kept,
                            [](gpointer data) { delete static_cast<KeptLayouts*>(data); });
  }
  // A hit does not move the entry, so the one dropped at the back is the oldest laid out, not the
  // longest unused.
  for (const Kept& entry : *kept) {
    if (entry.text == text && std::string_view(entry.family) == family && entry.sizePx == sizePx && entry.weight == weight)
      return entry.layout;
  }
  auto layout = widget.create_pango_layout(text);
  Pango::FontDescription font;
  font.set_family(family);
  // An absolute size is in pixels times PANGO_SCALE, so the font resolution setting does not
  // change it.
  font.set_absolute_size(sizePx * PANGO_SCALE);
  // Weight 0 keeps the font's default weight, which is what the icons ask for.
  if (weight > 0) font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  kept->push_front(Kept{text, family, sizePx, weight, layout});
  if (kept->size() > kKeptLayouts) kept->pop_back();
  return layout;
}

Glib::RefPtr<Pango::Layout> layoutFor(Gtk::Widget& widget, const std::string& text, double sizePx, int weight) {
  return keptLayout(widget, text, kTextFontFamily, sizePx, weight);
}

}  // namespace

void drawCentredIcon(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, char32_t glyph, double cx,
                     double cy, double sizePx, const AppColor& colour) {
  auto layout = keptLayout(widget, iconText(glyph), kIconFontFamily, sizePx, 0);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  setSource(cr, colour);
  cr->move_to(cx - w / 2.0, cy - h / 2.0);
  layout->show_in_cairo_context(cr);
}

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, const AppColor& colour) {
  cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
}

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double radius) {
  // A radius beyond half the shorter side would make the corners overlap: a 40 by 10 box with
  // radius 8 gets 5.
  double r = std::min({radius, w / 2, h / 2});
  // Without a new sub-path the first arc would be joined by a line to whatever point the context
  // was at.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

void drawCentredText(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                     double cx, double cy, double sizePx, int weight, const AppColor& colour) {
  auto layout = layoutFor(widget, text, sizePx, weight);
  Pango::Rectangle ink, logical;
  layout->get_pixel_extents(ink, logical);
  setSource(cr, colour);
  // Centre the ink box vertically (digits and capitals sit visually centred), the logical box
  // horizontally.
  cr->move_to(cx - logical.get_width() / 2.0 - logical.get_x(), cy - ink.get_height() / 2.0 - ink.get_y());
  layout->show_in_cairo_context(cr);
}

double hairlineWidth(const Cairo::RefPtr<Cairo::Context>& cr) {
  double dx = 1, dy = 0;
  // On a canvas scaled by 2 this gives 0.5. The floor below keeps the width above zero.
  cr->device_to_user_distance(dx, dy);
  return std::max(std::abs(dx), 1e-3);
}

double textWidth(Gtk::Widget& widget, const std::string& text, double sizePx, int weight) {
  int w = 0, h = 0;
  // Uses the same store as drawCentredText, so measuring a text and then drawing it lays it out
  // once.
  layoutFor(widget, text, sizePx, weight)->get_pixel_size(w, h);
  return w;
}

void drawShadow(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double radius,
                double offsetY, double blur, double spread, const AppColor& colour) {
  // Blur 4 gives four fills grown by spread plus 4, 3, 2 and 1, each with a quarter of the alpha.
  // They overlap inwards, so the shadow is faintest at its rim.
  const int steps = std::max(1, static_cast<int>(std::ceil(blur)));
  for (int i = steps; i >= 1; --i) {
    double grow = spread + blur * i / steps;
    AppColor ring = colour;
    ring.a = colour.a / steps;
    setSource(cr, ring);
    roundedRect(cr, x - grow, y - grow + offsetY, w + 2 * grow, h + 2 * grow, radius + grow);
    cr->fill();
  }
  if (blur <= 0) {
    setSource(cr, colour);
    roundedRect(cr, x - spread, y - spread + offsetY, w + 2 * spread, h + 2 * spread, radius + spread);
    cr->fill();
  }
}

}  // namespace qv::ui
