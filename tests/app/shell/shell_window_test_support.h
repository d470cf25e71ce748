// The base of the shell's window tests: a real window of a given size with the application's
// fonts and the light theme. Needs QV_TEST_ASSETS_DIR (the bundle's assets) from the target.
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::shell::test {

class ThemedWindowTest : public qv::test::UiTest {
 protected:
  ThemedWindowTest(int width, int height) : qv::test::UiTest(width, height) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }

  void SetUp() override {
    qv::test::UiTest::SetUp();
    ui::installAppTheme(ui::Brightness::light);
  }

  // Waits, with the cap, until the point x, y of widget shows colour on screen, give or take
  // rounding: a button's fill runs to a new theme's colour over a short transition.
  ::testing::AssertionResult showsColour(Gtk::Widget& widget, int x, int y, const ui::AppColor& colour) {
    const std::array<long, 3> want{std::lround(colour.r * 255), std::lround(colour.g * 255), std::lround(colour.b * 255)};
    std::array<int, 3> rgb{};
    const bool shown = qv::test::waitUntil(
        [&] {
          rgb = qv::test::pixelAt(widget, x, y);
          for (int i = 0; i < 3; ++i) {
            if (std::abs(rgb[i] - want[i]) > 2) return false;
          }
          return true;
        },
        kColourCapMs);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x << "," << y << " shows " << rgb[0] << " " << rgb[1] << " " << rgb[2]
                                         << ", not " << colour.hex();
  }

 private:
  // A guard against a hang, far past any transition.
  static constexpr int kColourCapMs = 10000;
};

}  // namespace qv::shell::test
