// A soft shadow of a rectangle on whole pixels, drawn as rings (cairo has no blur), painted so
// that an X server rasterises only the rings' rounded corners: the straight parts go as plain
// rectangles, and nothing is painted where the caller covers the rectangle opaquely afterwards.
#pragma once

#include <cairomm/context.h>
#include <gdkmm/rectangle.h>

#include <functional>

namespace qv::ui {

struct AppColor;

struct RingShadow {
  // What casts the shadow.
  Gdk::Rectangle place;
  // Ring k (1 .. reach) is place grown by k on every side and moved down by drop, with corners of
  // radius + k.
  int reach = 0;
  int drop = 0;
  double radius = 0;
  // What is painted over opaquely afterwards (inside place): the rings may leave it out.
  Gdk::Rectangle covered;
};

// Fills the rings from the outermost in, ring k in colourOf(k): the same pixels outside
// shadow.covered as filling each whole rounded ring in turn.
void paintRingShadow(const Cairo::RefPtr<Cairo::Context>& cr, const RingShadow& shadow,
                     const std::function<AppColor(int ring)>& colourOf);

}  // namespace qv::ui
