/*
 * Draws a pill whose whole look hangs on one number, running from 0 (unselected) to 1 (selected).
 * setSelected starts that number moving; each step recolours glyph and label through paintContent
 * and queues a redraw, in which on_draw paints the pill from the same number. Nothing here flips
 * the state on a tap: onTap goes to the base class, and the selection changes only through
 * setSelected.
 */
#include "app/ui_kit/ui_kit_filter_chip.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

namespace {
constexpr double kRadius = 16;
constexpr std::int64_t kChangeMs = 120;

// The 8 px round dot of a label's colour.
class Dot : public Gtk::DrawingArea {
 public:
  explicit Dot(AppColor colour) : colour_(colour) {
    set_size_request(8, 8);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    setSource(cr, colour_);
    cr->arc(get_allocated_width() / 2.0, get_allocated_height() / 2.0, 4, 0, 2 * M_PI);
    cr->fill();
    return true;
  }

 private:
  AppColor colour_;
};

}  // namespace

FilterToggleChip::FilterToggleChip(const std::string& label, bool selected, std::function<void()> onTap,
                                   std::optional<char32_t> glyph, std::optional<AppColor> dotColour,
                                   Gtk::Widget* trailing)
    : HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)),
      selected_(selected),
      look_(*this, [this] {
        // Glyph and label hold their own colours, so a redraw of the chip alone would leave them
        // at the last step's colour.
        paintContent();
        queue_draw();
      }) {
  set_visible_window(false);
  set_app_paintable(true);
  look_.set(selected ? 1 : 0);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_margin_start(10);
  row->set_margin_end(10);
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  if (glyph) {
    glyph_ = makeIcon(*glyph, 14);
    row->pack_start(*glyph_, false, false);
  }
  if (dotColour) row->pack_start(*Gtk::make_managed<Dot>(*dotColour), false, false);
  label_ = makeText(label, 12.5, 400, {}, true);
  row->pack_start(*label_, false, false);
  if (trailing) row->pack_start(*trailing, false, false);
  add(*row);
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) atk_object_notify_state_change(atk, ATK_STATE_CHECKED, selected);
}

void FilterToggleChip::setSelected(bool selected) {
  // Setting the state it already has neither restarts the animation nor tells assistive technology
  // of a change.
  if (selected == selected_) return;
  selected_ = selected;
  // selected_ is already the new state here; only the look takes time to follow.
  look_.animateTo(selected ? 1 : 0, kChangeMs, Curve::easeOut());
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) atk_object_notify_state_change(atk, ATK_STATE_CHECKED, selected);
}

// The text colours are mixed from the palette and set on the labels, so a new style has to set
// them again.
void FilterToggleChip::on_style_updated() {
  HoverRegion::on_style_updated();
  paintContent();
}

void FilterToggleChip::paintContent() {
  if (!label_) return;  // the look is set before the content exists
  const AppPalette& palette = AppPalette::of(*this);
  const double t = look_.value();
  if (glyph_) setTextColour(*glyph_, palette.muted.mix(palette.accent, t));
  setTextColour(*label_, palette.text.mix(palette.accent, t));
}

bool FilterToggleChip::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double t = look_.value();
  // Painted before the base class draws, so the pill lies under the content.
  paintFilterChipPill(cr, palette, t, get_allocated_width(), get_allocated_height());
  return HoverRegion::on_draw(cr);
}

void paintFilterChipPill(const Cairo::RefPtr<Cairo::Context>& cr, const AppPalette& palette, double t, double w,
                         double h) {
  // At most half the height, so the corners never overlap: a pill 28 px high gets 14, one 40 px
  // high gets 16.
  const double radius = std::min(kRadius, h / 2);
  if (t > 0) {
    setSource(cr, palette.accent.withOpacity(0.12 * t));
    roundedRect(cr, 0, 0, w, h, radius);
    cr->fill();
  }
  setSource(cr, palette.border.mix(palette.accent, t));
  cr->set_line_width(1);
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
  cr->stroke();
}

}  // namespace qv::ui
