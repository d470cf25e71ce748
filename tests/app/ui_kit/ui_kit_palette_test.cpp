/*
 * Pins the exact colours and the generated theme sheets of the application. Both palettes are
 * compared field by field with hex text, mixed through lerp at its ends and halfway, and fromHex
 * and hex are checked against each other. The sheets from buildAppTheme are searched as plain
 * text, so a change in spacing or selector order fails here just as a changed colour does.
 */
#include <gtest/gtest.h>

#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::ui {
namespace {

TEST(AppPaletteTest, ColoursAreThoseOfBothThemes) {
  struct Case {
    const char* field;
    AppColor AppPalette::*member;
    const char* light;
    const char* dark;
  };
  const Case cases[] = {
      {"accent", &AppPalette::accent, "#1D5BFF", "#4D84FF"},
      {"sidebar", &AppPalette::sidebar, "#EAF0F8", "#121A27"},
      {"panel", &AppPalette::panel, "#F3F6FB", "#161F2E"},
      {"page", &AppPalette::page, "#F4F7FB", "#0E1521"},
      {"surface", &AppPalette::surface, "#FFFFFF", "#1A2333"},
      {"ownBubble", &AppPalette::ownBubble, "#1D5BFF", "#2F6BFF"},
      {"onOwnBubble", &AppPalette::onOwnBubble, "#FFFFFF", "#FFFFFF"},
      {"otherBubble", &AppPalette::otherBubble, "#EFF2F7", "#232E40"},
      {"text", &AppPalette::text, "#1B2333", "#E6ECF5"},
      {"muted", &AppPalette::muted, "#5B6578", "#8C9AB0"},
      {"border", &AppPalette::border, "#DDE3EC", "#263247"},
      {"softFill", &AppPalette::softFill, "#1D5BFF0F", "#FFFFFF14"},
      {"selectedFill", &AppPalette::selectedFill, "#DCE7FB", "#20365F"},
      {"unread", &AppPalette::unread, "#1D5BFF", "#4D84FF"},
      {"placeholder", &AppPalette::placeholder, "#E3E7EF", "#263247"},
      {"danger", &AppPalette::danger, "#C01C28", "#FF6B6B"},
  };
  for (const auto& c : cases) {
    // The member pointer reads the same field from either palette, and the streamed name tells
    // which row failed.
    EXPECT_EQ((AppPalette::light().*c.member).hex(), c.light) << c.field;
    EXPECT_EQ((AppPalette::dark().*c.member).hex(), c.dark) << c.field;
  }
  EXPECT_FALSE(AppPalette::light().isDark);
  EXPECT_TRUE(AppPalette::dark().isDark);
}

TEST(AppPaletteTest, LerpEndsAreTheTwoPalettesAndTheMiddleMixesAlphaToo) {
  EXPECT_EQ(AppPalette::lerp(AppPalette::light(), AppPalette::dark(), 0), AppPalette::light());
  EXPECT_EQ(AppPalette::lerp(AppPalette::light(), AppPalette::dark(), 1), AppPalette::dark());
  AppPalette mid = AppPalette::lerp(AppPalette::light(), AppPalette::dark(), 0.5);
  // Alpha 15 and 20 meet at 17.5/255, which no whole byte can hold, so the mix has to stay in
  // floating point.
  EXPECT_NEAR(mid.softFill.a, (0x0F + 0x14) / 2.0 / 255.0, 1e-9);
  EXPECT_NEAR(mid.accent.r, (0x1D + 0x4D) / 2.0 / 255.0, 1e-9);
}

TEST(AppColorTest, HexRoundTripsAndRejectsMalformedText) {
  for (const char* text : {"#000000", "#1D5BFF", "#FFFFFF14", "#0A1E3F"}) {
    // An opaque colour comes back with six digits; the alpha pair is written only when it is
    // needed, as in #FFFFFF14.
    EXPECT_EQ(AppColor::fromHex(text).hex(), text);
  }
  // In turn: no leading sign, five digits, a digit that is not hexadecimal, and seven digits.
  for (const char* bad : {"1D5BFF", "#1D5BF", "#1D5BFG", "#1D5BFF1"}) {
    EXPECT_THROW(AppColor::fromHex(bad), std::invalid_argument) << bad;
  }
}

TEST(AppThemeTest, SheetsCarryTheFieldFillsOfTheirBrightness) {
  const std::string dark = buildAppTheme(Brightness::dark);
  const std::string light = buildAppTheme(Brightness::light);
  // The dark sheet fills fields with #1F2A3C; the light one scopes the same rule under .qv-theme-dark.
  EXPECT_NE(dark.find("entry, textview.qv-field {background-color: #1F2A3C"), std::string::npos);
  EXPECT_NE(light.find(".qv-theme-dark entry, .qv-theme-dark textview.qv-field {background-color: #1F2A3C"),
            std::string::npos);
  EXPECT_NE(light.find("background-color: #0A1E3F"), std::string::npos);  // tooltips
  // The flag counts only in system mode; an explicit light mode overrules it.
  EXPECT_EQ(brightnessForMode(ThemeMode::system, true), Brightness::dark);
  EXPECT_EQ(brightnessForMode(ThemeMode::light, true), Brightness::light);
}

}  // namespace
}  // namespace qv::ui
