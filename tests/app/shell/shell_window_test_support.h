// The base of the shell's window tests: a real window of a given size with the application's
// fonts and the light theme. Needs QV_TEST_ASSETS_DIR (the bundle's assets) from the target.
#pragma once

#include "app/ui_kit/ui_kit_fonts.h"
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
};

}  // namespace qv::shell::test
