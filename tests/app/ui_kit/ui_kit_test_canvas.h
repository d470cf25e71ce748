// A cairo image surface that painters and widgets draw on, read back pixel by pixel.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::test_canvas {

// A w x h canvas filled with ground (white unless given).
class Canvas {
 public:
  Canvas(int w, int h, AppColor ground = {1, 1, 1, 1})
      : surface_(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h)), cr_(Cairo::Context::create(surface_)) {
    cr_->set_source_rgba(ground.r, ground.g, ground.b, ground.a);
    cr_->paint();
  }
  // The widget as GTK draws it, children and all, over ground.
  static Canvas of(Gtk::Widget& widget, AppColor ground = {1, 1, 1, 1}) {
    Canvas canvas(widget.get_allocated_width(), widget.get_allocated_height(), ground);
    gtk_widget_draw(widget.gobj(), canvas.cr()->cobj());
    return canvas;
  }
  const Cairo::RefPtr<Cairo::Context>& cr() { return cr_; }
  // The pixel's colour, opaque.
  AppColor at(int x, int y) {
    surface_->flush();
    const unsigned char* p = surface_->get_data() + y * surface_->get_stride() + x * 4;
    return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, 1};
  }
  bool white(int x, int y) {
    const AppColor c = at(x, y);
    return c.r > 0.98 && c.g > 0.98 && c.b > 0.98;
  }
  // Red stands out from the greys and blues of the palette.
  bool reddish(int x, int y) {
    const AppColor c = at(x, y);
    return c.r > 0.8 && c.r - c.g > 0.25 && c.r - c.b > 0.25;
  }

 private:
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
  Cairo::RefPtr<Cairo::Context> cr_;
};

// The largest difference of one channel between two opaque colours.
inline double channelDistance(const AppColor& a, const AppColor& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A rectangle a label or widget takes.
struct Box {
  double x, y, width, height;
};
// Whether two rectangles share no area (touching edges do not count).
inline bool apart(const Box& a, const Box& b) {
  return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

}  // namespace qv::ui::test_canvas
