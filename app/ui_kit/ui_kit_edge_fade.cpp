/*
 * Lays a transparent strip over each side of a horizontal scroller and paints a gradient in it
 * while content lies beyond that side. The strips keep no scroll state: each draw reads the
 * scroller's horizontal adjustment afresh and stops early if its side has nothing more. The
 * adjustment's signals do no more than queue a redraw, so scrolling and resizing take the same
 * path.
 */
#include "app/ui_kit/ui_kit_edge_fade.h"

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {
namespace {

constexpr double kSlack = 0.5;

// One edge's fade, drawn over the scroller (in a window of its own above the scroller's, which
// the scroller's own drawing could not paint over) and letting every event through.
class EdgeFadeStrip : public Gtk::DrawingArea {
 public:
  EdgeFadeStrip(Gtk::ScrolledWindow& scroller, bool right) : scroller_(scroller), right_(right) {
    set_size_request(kEdgeFadeWidth, -1);
    set_halign(right ? Gtk::ALIGN_END : Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_FILL);
    set_can_focus(false);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const EdgeFades fades = edgeFadesOf(scroller_);
    if (!(right_ ? fades.right : fades.left)) return true;
    const AppColor page = AppPalette::of(*this).page;
    const double width = get_allocated_width();
    // The gradient runs from the inner side, fully clear, to the outer edge, nearly opaque. The
    // left strip therefore starts at x = width and ends at 0.
    auto gradient = Cairo::LinearGradient::create(right_ ? 0 : width, 0, right_ ? width : 0, 0);
    gradient->add_color_stop_rgba(0, page.r, page.g, page.b, 0);
    gradient->add_color_stop_rgba(1, page.r, page.g, page.b, 0.92);
    cr->set_source(gradient);
    cr->rectangle(0, 0, width, get_allocated_height());
    cr->fill();
    return true;
  }

 private:
  Gtk::ScrolledWindow& scroller_;
  bool right_;
};

}  // namespace

// With lower 0, upper 500 and a page of 300, value 0 gives right alone (300 < 499.5), and value
// 200 gives left alone (500 is not below 499.5).
EdgeFades edgeFadesFor(double value, double lower, double upper, double pageSize) {
  return {value > lower + kSlack, value + pageSize < upper - kSlack};
}

EdgeFades edgeFadesOf(Gtk::ScrolledWindow& scroller) {
  auto adjustment = scroller.get_hadjustment();
  return edgeFadesFor(adjustment->get_value(), adjustment->get_lower(), adjustment->get_upper(),
                      adjustment->get_page_size());
}

Gtk::Overlay* withEdgeFades(Gtk::ScrolledWindow& scroller) {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(scroller);
  for (bool right : {false, true}) {
    auto* strip = Gtk::make_managed<EdgeFadeStrip>(scroller, right);
    overlay->add_overlay(*strip);
    overlay->set_overlay_pass_through(*strip, true);
    auto redraw = [strip] { strip->queue_draw(); };
    scroller.get_hadjustment()->signal_value_changed().connect(redraw);
    // The bounds or the page size can change without the value moving, as when a column is added
    // or the window is resized.
    scroller.get_hadjustment()->signal_changed().connect(redraw);
  }
  return overlay;
}

}  // namespace qv::ui
