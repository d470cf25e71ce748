#include "app/ui_kit/ui_kit_page_fill.h"

#include <gtkmm/drawingarea.h>

#include "app/ui_kit/ui_kit_paint.h"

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

void fillOwnBox(Gtk::Widget& widget, AppColor AppPalette::*colour) {
  widget.signal_draw().connect(
      [&widget, colour](const Cairo::RefPtr<Cairo::Context>& cr) {
        setSource(cr, AppPalette::of(widget).*colour);
        // Only the widget's own box: the clip may reach past it, over what stands beside it.
        cr->rectangle(0, 0, widget.get_allocated_width(), widget.get_allocated_height());
        cr->fill();
        return false;
      },
      false);
}

}  // namespace qv::ui
