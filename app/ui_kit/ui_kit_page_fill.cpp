#include "app/ui_kit/ui_kit_page_fill.h"

#include <gtkmm/drawingarea.h>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

Gtk::Widget* buildPageFill() {
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->signal_draw().connect([area](const Cairo::RefPtr<Cairo::Context>& cr) {
    setSource(cr, AppPalette::of(*area).page);
    cr->paint();
    return true;
  });
  return area;
}

}  // namespace qv::ui
