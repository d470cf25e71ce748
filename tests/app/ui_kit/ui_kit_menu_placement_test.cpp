/*
 * Runs placeBelowAt over a table of chip and window rectangles and compares the menu corner it
 * returns with the expected one.
 */
#include <gtest/gtest.h>

#include "app/ui_kit/ui_kit_menu_placement.h"

namespace qv::ui {
namespace {

// A 210 × 150 menu 120 px left of and 6 px below a 110 × 28 chip, in windows of several sizes.
TEST(MenuPlacementTest, BelowAtAnOffsetStaysInsideTheWindow) {
  struct Case {
    const char* what;
    Gdk::Rectangle chip;
    Gdk::Rectangle window;
    // Expected top-left corner, in the same coordinates as chip and window, not relative to the
    // window.
    int x, y;
  };
  // Unhindered, y is 20 + 28 + 6 = 54; flipped above, the gap is kept: 300 - 6 - 150 = 144. Where
  // 94 + 150 overruns 200 and above would be -96, the menu ends at the window's bottom: 200 - 150
  // = 50.
  const Case cases[] = {
      {"room everywhere", {283, 20, 110, 28}, {0, 0, 1320, 860}, 163, 54},
      {"too near the left edge", {60, 20, 110, 28}, {0, 0, 600, 860}, 0, 54},
      {"too near the right edge", {560, 20, 110, 28}, {0, 0, 600, 860}, 390, 54},
      {"no room below: above", {283, 300, 110, 28}, {0, 0, 900, 400}, 163, 144},
      {"no room below nor above: pressed in", {283, 60, 110, 28}, {0, 0, 900, 200}, 163, 50},
      {"a window not at the origin", {200, 20, 110, 28}, {100, 10, 600, 860}, 100, 54},
  };
  for (const Case& c : cases) {
    const Gdk::Point corner = placeBelowAt(c.chip, Gdk::Point(-120, 6), 210, 150, c.window);
    EXPECT_EQ(corner.get_x(), c.x) << c.what;
    EXPECT_EQ(corner.get_y(), c.y) << c.what;
  }
}

}  // namespace
}  // namespace qv::ui
