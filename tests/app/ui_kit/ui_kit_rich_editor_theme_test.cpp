// The editor text theme from the palette and as paper, the CSS colour form and the view's styles
// by tag.
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::ui {
namespace {

// cssHexColor writes lower case and all eight digits even for an opaque colour, unlike
// AppColor::hex, which leaves out a full alpha.
TEST(RichEditorTheme, HexColoursPutAlphaLast) {
  struct Case {
    AppColor colour;
    const char* css;
  };
  // Channels are scaled to 255 and rounded: 0.5 gives 127.5 and so 80, 0.25 gives 63.75 and so 40,
  // and an opacity of 0.6 gives 153, which is 99. Values outside 0 to 1 are held to the ends, so
  // 1.5 becomes ff and -1 becomes 00.
  const Case cases[] = {
      {{1, 0, 0, 1}, "#ff0000ff"},
      {{0, 0, 0, 0}, "#00000000"},
      {AppColor::fromHex("#1D5BFF").withOpacity(0.6), "#1d5bff99"},
      {{0.5, 0.25, 1.5, -1}, "#8040ff00"},
  };
  for (const Case& c : cases) EXPECT_EQ(cssHexColor(c.colour), c.css) << c.css;
}

TEST(RichEditorTheme, TagSizesFollowTheBaseSize) {
  struct Case {
    const char* name;
    RichEditorTheme theme;
    const char *pre, *h1, *h2, *h3;
  };
  // The sizes follow from base sizes of 13.5 and 14. Preformatted text is one pixel smaller, and
  // the headings are 1.75, 1.45 and 1.2 times the base, so h1 is 23.625px in the first row and
  // 24.5px in the second.
  const Case cases[] = {
      {"palette", RichEditorTheme::of(AppPalette::light()), "12.5px", "23.625px", "19.575px", "16.2px"},
      {"paper", RichEditorTheme::paper(AppPalette::dark()), "13.0px", "24.5px", "20.3px", "16.8px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto styles = htmlViewTagStyles(c.theme);
    EXPECT_EQ(styles.at("pre").value("font-size"), c.pre);
    EXPECT_EQ(styles.at("h1").value("font-size"), c.h1);
    EXPECT_EQ(styles.at("h2").value("font-size"), c.h2);
    EXPECT_EQ(styles.at("h3").value("font-size"), c.h3);
    // A tag without a style of its own has no entry, so callers must look it up before using at.
    EXPECT_EQ(styles.count("span"), 0u);
  }
}

TEST(RichEditorTheme, StylesByTagCarryTheThemesColours) {
  const RichEditorTheme theme = RichEditorTheme::of(AppPalette::light());
  const auto styles = htmlViewTagStyles(theme);
  AppColor bar = theme.accent;
  // The quote's bar is the accent at 60 percent opacity, not the accent itself.
  bar.a = 0.6;
  EXPECT_EQ(styles.at("blockquote").entries(),
            (html::InlineStyle::Entries{{"margin", "4px 0"},
                                        {"padding", "2px 0 2px 12px"},
                                        {"border-left", "3px solid " + cssHexColor(bar)}}));
  EXPECT_EQ(styles.at("pre").value("background-color"), cssHexColor(theme.codeBackground));
  EXPECT_EQ(styles.at("a").value("color"), cssHexColor(theme.accent));
  // Header and body cells share one style, so a change to either must be made to both.
  EXPECT_EQ(styles.at("td"), styles.at("th"));
  EXPECT_EQ(styles.at("td").value("border"), "1px solid " + cssHexColor(theme.border));
  EXPECT_EQ(styles.at("p").value("margin"), "0 0 6px 0");
  EXPECT_EQ(styles.at("img").entries(),
            (html::InlineStyle::Entries{{"max-width", "100%"}, {"height", "auto"}, {"border-radius", "6px"}}));
}

TEST(RichEditorTheme, PaperIsLightWhateverTheApplicationsTheme) {
  for (const AppPalette* palette : {&AppPalette::light(), &AppPalette::dark()}) {
    const RichEditorTheme paper = RichEditorTheme::paper(*palette);
    EXPECT_FALSE(paper.isDark());
    // The local variable does not hide the namespace of the same name, because only namespaces and
    // types are considered before the double colon.
    EXPECT_EQ(paper.background, paper::background);
    EXPECT_EQ(paper.text, paper::text);
    // Accent and focus still come from the palette passed in, so paper made from the dark palette
    // keeps the dark accent on a light page.
    EXPECT_EQ(paper.accent, palette->accent);
    EXPECT_EQ(paper.focus, palette->accent);
    EXPECT_DOUBLE_EQ(paper.baseSize, 14);
    EXPECT_DOUBLE_EQ(paper.lineHeight, 1.55);
  }
  EXPECT_FALSE(RichEditorTheme::of(AppPalette::light()).isDark());
  EXPECT_TRUE(RichEditorTheme::of(AppPalette::dark()).isDark());
  const RichEditorTheme light = RichEditorTheme::of(AppPalette::light());
  EXPECT_EQ(light.background, AppPalette::light().surface);
  EXPECT_DOUBLE_EQ(light.radius, 9);
  EXPECT_DOUBLE_EQ(light.baseSize, 13.5);
  EXPECT_DOUBLE_EQ(light.lineHeight, 1.5);
}

}  // namespace
}  // namespace qv::ui
