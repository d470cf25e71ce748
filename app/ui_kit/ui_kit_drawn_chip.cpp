#include "app/ui_kit/ui_kit_drawn_chip.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

namespace {
constexpr double kDrawnChipRadius = 16;
// The filter chip's measures: its padding, gap, glyph and label sizes and its change.
constexpr int kDrawnChipPadX = 10;
constexpr int kDrawnChipPadY = 6;
constexpr int kDrawnChipGap = 6;
constexpr double kDrawnChipGlyphPx = 14;
constexpr double kDrawnChipLabelPx = 12.5;
constexpr std::int64_t kDrawnChipChangeMs = 120;

PangoLayout* newChipLayout(const Gtk::Widget& widget, const std::string& text, double sizePx, const char* family) {
  PangoLayout* layout = gtk_widget_create_pango_layout(const_cast<GtkWidget*>(widget.gobj()), text.c_str());
  PangoAttrList* attributes = newFontAttributes(sizePx, 400, family);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  return layout;
}

struct ChipExtent {
  int width = 0, height = 0;
};

ChipExtent extentOf(PangoLayout* layout) {
  if (!layout) return {};
  int w = 0, h = 0;
  pango_layout_set_width(layout, -1);
  pango_layout_get_pixel_size(layout, &w, &h);
  return ChipExtent{w, h};
}

void showChipLayout(const Cairo::RefPtr<Cairo::Context>& cr, PangoLayout* layout, const AppColor& colour, double x, double y) {
  setSource(cr, colour);
  cr->move_to(x, y);
  pango_cairo_show_layout(cr->cobj(), layout);
}

}  // namespace

DrawnToggleChip::DrawnToggleChip(const std::string& label, bool selected, std::function<void()> onTap,
                                 std::optional<char32_t> glyph)
    : HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)),
      label_(label),
      glyph_(glyph),
      selected_(selected),
      look_(*this, [this] { queue_draw(); }) {
  set_app_paintable(true);
  look_.set(selected ? 1 : 0);
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) atk_object_notify_state_change(atk, ATK_STATE_CHECKED, selected);
}

DrawnToggleChip::~DrawnToggleChip() { forgetLayouts(); }

void DrawnToggleChip::forgetLayouts() {
  if (labelLayout_) g_object_unref(labelLayout_);
  if (glyphLayout_) g_object_unref(glyphLayout_);
  labelLayout_ = glyphLayout_ = nullptr;
}

void DrawnToggleChip::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  HoverRegion::on_screen_changed(previous);
  forgetLayouts();
  queue_resize();
}

PangoLayout* DrawnToggleChip::labelLayout() const {
  if (!labelLayout_) labelLayout_ = newChipLayout(*this, label_, kDrawnChipLabelPx, nullptr);
  return labelLayout_;
}

PangoLayout* DrawnToggleChip::glyphLayout() const {
  if (!glyph_) return nullptr;
  if (!glyphLayout_) glyphLayout_ = newChipLayout(*this, iconText(*glyph_), kDrawnChipGlyphPx, kIconFontFamily);
  return glyphLayout_;
}

void DrawnToggleChip::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  look_.animateTo(selected ? 1 : 0, kDrawnChipChangeMs, Curve::easeOut());
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) atk_object_notify_state_change(atk, ATK_STATE_CHECKED, selected);
}

Gtk::SizeRequestMode DrawnToggleChip::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void DrawnToggleChip::get_preferred_width_vfunc(int& minimum, int& natural) const {
  const int lead = glyph_ ? extentOf(glyphLayout()).width + kDrawnChipGap : 0;
  natural = 2 * kDrawnChipPadX + lead + extentOf(labelLayout()).width;
  // Cut to the row's width, the label keeps at least its first letters.
  minimum = std::min(natural, 2 * kDrawnChipPadX + lead + 3 * static_cast<int>(kDrawnChipLabelPx));
}

void DrawnToggleChip::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 2 * kDrawnChipPadY + std::max(extentOf(labelLayout()).height, extentOf(glyphLayout()).height);
}

void DrawnToggleChip::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

void DrawnToggleChip::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

bool DrawnToggleChip::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double t = look_.value();
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // Flat and without a border of its own: a soft fill, tinted with the accent when selected.
  setSource(cr, palette.softFill.mix(palette.accent.withOpacity(0.12), t));
  roundedRect(cr, 0, 0, w, h, std::min(kDrawnChipRadius, h / 2));
  cr->fill();
  int x = kDrawnChipPadX;
  if (PangoLayout* glyph = glyphLayout()) {
    const ChipExtent size = extentOf(glyph);
    showChipLayout(cr, glyph, palette.muted.mix(palette.accent, t), x, (h - size.height) / 2.0);
    x += size.width + kDrawnChipGap;
  }
  PangoLayout* label = labelLayout();
  const ChipExtent size = extentOf(label);
  pango_layout_set_width(label, std::max(0, static_cast<int>(w) - x - kDrawnChipPadX) * PANGO_SCALE);
  showChipLayout(cr, label, palette.text.mix(palette.accent, t), x, (h - size.height) / 2.0);
  return true;
}

}  // namespace qv::ui
