// The ring shadow painted by pieces matches whole rounded rings filled one after another, outside
// what the caller covers.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdlib>
#include <string>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_ring_shadow.h"

namespace qv::ui {
namespace {

// Large enough to hold every case whole: the outermost ring of the dialogs ends at x = 40 + 300 +
// 14 = 354, and the lowest ring of the sheets at y = 40 + 210 + 6 + 3 = 259.
constexpr int kWidth = 420;
constexpr int kHeight = 320;

// Ring 1 lies next to the box with opacity 0.30 and ring 14 has 0.04; the value stays above zero
// for a reach of up to 15.
AppColor ringColour(int ring) { return status::black.withOpacity(0.02 * (16 - ring)); }

Cairo::RefPtr<Cairo::ImageSurface> whiteCanvas() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  setSource(cr, status::white);
  cr->paint();
  return surface;
}

// Each ring filled whole, the outermost first.
Cairo::RefPtr<Cairo::ImageSurface> wholeRings(const RingShadow& shadow) {
  auto surface = whiteCanvas();
  auto cr = Cairo::Context::create(surface);
  const Gdk::Rectangle& p = shadow.place;
  for (int ring = shadow.reach; ring > 0; --ring) {
    setSource(cr, ringColour(ring));
    // Ring 14 of the rounded dialog starts at x = 40 - 14 = 26 and y = 30 - 14 + 4 = 20, measures
    // 328 by 228 and has a radius of 30. Rings overlap, so the shade deepens towards the box.
    roundedRect(cr, p.get_x() - ring, p.get_y() - ring + shadow.drop, p.get_width() + 2 * ring,
                p.get_height() + 2 * ring, shadow.radius + ring);
    cr->fill();
  }
  // Cairo may hold back drawing, so it is flushed before the test reads the bytes directly.
  surface->flush();
  return surface;
}

Cairo::RefPtr<Cairo::ImageSurface> painted(const RingShadow& shadow) {
  auto surface = whiteCanvas();
  auto cr = Cairo::Context::create(surface);
  paintRingShadow(cr, shadow, ringColour);
  surface->flush();
  return surface;
}

// coveredInset is how far the covered area lies inside the box on each side; an inset as large as
// the radius leaves the rounded corners to be compared.
struct Case {
  std::string name;
  Gdk::Rectangle place;
  int reach;
  int drop;
  double radius;
  int coveredInset;
};

TEST(RingShadowTest, MatchesWholeRingsOutsideWhatIsCovered) {
  const Case cases[] = {
      {"a square dialog", Gdk::Rectangle(40, 30, 300, 200), 14, 4, 0, 0},
      {"a rounded dialog", Gdk::Rectangle(40, 30, 300, 200), 14, 4, 16, 16},
      {"a page sheet", Gdk::Rectangle(60, 40, 150, 210), 3, 2, 2, 0},
      {"a fractional corner radius", Gdk::Rectangle(60, 40, 150, 210), 6, 3, 5.5, 6},
      {"too small for straight sides", Gdk::Rectangle(100, 100, 20, 12), 14, 4, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RingShadow shadow;
    shadow.place = c.place;
    shadow.reach = c.reach;
    shadow.drop = c.drop;
    shadow.radius = c.radius;
    const int inset = c.coveredInset;
    // For the 20 by 12 box an inset of 16 would give negative sizes; held to 0, nothing is covered
    // and every pixel is compared.
    shadow.covered = Gdk::Rectangle(c.place.get_x() + inset, c.place.get_y() + inset,
                                    std::max(0, c.place.get_width() - 2 * inset),
                                    std::max(0, c.place.get_height() - 2 * inset));
    auto expected = wholeRings(shadow);
    auto actual = painted(shadow);
    int worst = 0, worstX = -1, worstY = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Gdk::Rectangle& cover = shadow.covered;
        if (x >= cover.get_x() && x < cover.get_x() + cover.get_width() && y >= cover.get_y() &&
            y < cover.get_y() + cover.get_height()) {
          continue;
        }
        // Rows are a stride apart, which may be more than four bytes times the width.
        const unsigned char* e = expected->get_data() + y * expected->get_stride() + x * 4;
        const unsigned char* a = actual->get_data() + y * actual->get_stride() + x * 4;
        for (int channel = 0; channel < 4; ++channel) {
          const int difference = std::abs(e[channel] - a[channel]);
          if (difference > worst) {
            worst = difference;
            worstX = x;
            worstY = y;
          }
        }
      }
    }
    // One level out of 255 is allowed for rounding; the message names the first pixel with the
    // largest difference.
    EXPECT_LE(worst, 1) << "at " << worstX << ", " << worstY;
  }
}

}  // namespace
}  // namespace qv::ui
