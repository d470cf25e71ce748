/*
 * Paints a card under a box's children, with palette colours looked up at each draw.
 */
#include "app/security/security_widgets.h"

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::security {

DecoratedBox::DecoratedBox(Gtk::Orientation orientation, int spacing, double radius)
    : Gtk::Box(orientation, spacing), radius_(radius) {
  set_app_paintable(true);
}

bool DecoratedBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  // A width of 100 gives edges at 0.5 and 99.5, half a pixel inside the allocation.
  ui::paintDecoration(cr, 0.5, 0.5, get_allocated_width() - 1, get_allocated_height() - 1,
                      {palette.surface, palette.border, 1, radius_});
  return Gtk::Box::on_draw(cr);
}

}  // namespace qv::security
