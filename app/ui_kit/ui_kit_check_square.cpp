/*
 * Paints a check box whose look follows one animated number, from 0 for unchecked to 1 for
 * checked. setChecked changes the logical state at once and lets the number run after it, with
 * each step queuing a redraw.
 */
#include "app/ui_kit/ui_kit_check_square.h"

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {
constexpr int kSide = 18;
constexpr std::int64_t kChangeMs = 120;
}  // namespace

CheckSquare::CheckSquare(bool checked) : checked_(checked), look_(*this, [this] { queue_draw(); }) {
  set_size_request(kSide, kSide);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  // The first state is set directly, so a new square does not run toward it.
  look_.set(checked ? 1 : 0);
  setAccessibleRole(*this, AccessibleRole::checkBox);
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) atk_object_notify_state_change(atk, ATK_STATE_CHECKED, checked);
}

void CheckSquare::setChecked(bool checked) {
  // Setting the same state again neither restarts the run nor notifies assistive technology.
  if (checked == checked_) return;
  checked_ = checked;
  look_.animateTo(checked ? 1 : 0, kChangeMs, Curve::easeOut());
  if (auto* atk = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) atk_object_notify_state_change(atk, ATK_STATE_CHECKED, checked);
}

bool CheckSquare::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double t = look_.value();
  const double x = (get_allocated_width() - kSide) / 2.0;
  const double y = (get_allocated_height() - kSide) / 2.0;
  // Outline and fill cross-fade: at t = 0.5 the outline has opacity 0.25 and the fill 0.5.
  if (t < 1) {
    setSource(cr, palette.muted.withOpacity(0.5 * (1 - t)));
    cr->set_line_width(1.4);
    // The inset is half the line width, so the stroke's outer edge meets the 18 px box.
    roundedRect(cr, x + 0.7, y + 0.7, kSide - 1.4, kSide - 1.4, 5);
    cr->stroke();
  }
  if (t > 0) {
    setSource(cr, palette.accent.withOpacity(t));
    roundedRect(cr, x, y, kSide, kSide, 5);
    cr->fill();
    drawCentredIcon(*this, cr, glyph::check, x + kSide / 2.0, y + kSide / 2.0, 12, status::white.withOpacity(t));
  }
  return true;
}

}  // namespace qv::ui
