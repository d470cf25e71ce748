#include "app/ui_kit/ui_kit_edge_fade.h"

#include <cairomm/context.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {
namespace {

constexpr double kSlack = 0.5;

void paintFade(const Cairo::RefPtr<Cairo::Context>& cr, const AppColor& page, double from, double to, double height) {
  auto gradient = Cairo::LinearGradient::create(from, 0, to, 0);
  gradient->add_color_stop_rgba(0, page.r, page.g, page.b, 0);
  gradient->add_color_stop_rgba(1, page.r, page.g, page.b, 0.92);
  cr->save();
  cr->set_source(gradient);
  cr->rectangle(std::min(from, to), 0, std::abs(to - from), height);
  cr->fill();
  cr->restore();
}

}  // namespace

EdgeFades edgeFadesFor(double value, double lower, double upper, double pageSize) {
  return {value > lower + kSlack, value + pageSize < upper - kSlack};
}

EdgeFades edgeFadesOf(Gtk::ScrolledWindow& scroller) {
  auto adjustment = scroller.get_hadjustment();
  return edgeFadesFor(adjustment->get_value(), adjustment->get_lower(), adjustment->get_upper(),
                      adjustment->get_page_size());
}

void addEdgeFades(Gtk::ScrolledWindow& scroller) {
  auto adjustment = scroller.get_hadjustment();
  auto redraw = [&scroller] { scroller.queue_draw(); };
  adjustment->signal_value_changed().connect(redraw);
  adjustment->signal_changed().connect(redraw);
  // Connected after the scroller's own drawing, so the fades lie over its content.
  scroller.signal_draw().connect(
      [&scroller](const Cairo::RefPtr<Cairo::Context>& cr) {
        const EdgeFades fades = edgeFadesOf(scroller);
        if (!fades.left && !fades.right) return false;
        const AppColor page = AppPalette::of(scroller).page;
        const double width = scroller.get_allocated_width();
        const double height = scroller.get_allocated_height();
        if (fades.left) paintFade(cr, page, kEdgeFadeWidth, 0, height);
        if (fades.right) paintFade(cr, page, width - kEdgeFadeWidth, width, height);
        return false;
      },
      true);
}

}  // namespace qv::ui
