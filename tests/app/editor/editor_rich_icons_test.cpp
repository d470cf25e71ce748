// Every editor icon has a glyph in the application's icon table.
#include <gtest/gtest.h>

#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_icons.h"

namespace qv::editor {
namespace {

TEST(RichIcons, EveryIconHasAGlyphOfTheIconTable) {
  // A failure prints the icon's number and the loop goes on, so one run names each icon without a
  // glyph.
  for (RichIcon icon : kAllRichIcons) {
    EXPECT_TRUE(ui::hasIcon(richIconGlyph(icon))) << static_cast<int>(icon);
  }
}

TEST(RichIcons, TheFixedCodePointsAreKept) {
  // Pins chosen icons to exact code points. An icon moved to another glyph that exists would still
  // pass the test above, but fails here.
  const std::pair<RichIcon, char32_t> fixed[] = {
      {RichIcon::undo, 0xE0CB},        {RichIcon::redo, 0xE109},      {RichIcon::bold, 0xE0C6},
      {RichIcon::strike, 0xE10A},      {RichIcon::alignJustify, 0xE10E}, {RichIcon::bullets, 0xE091},
      {RichIcon::link, 0xE08D},        {RichIcon::variable, 0xE11F},  {RichIcon::findReplace, 0xE137},
      {RichIcon::source, 0xE136},      {RichIcon::video, 0xE135},     {RichIcon::cta, 0xE132},
  };
  for (const auto& [icon, codePoint] : fixed) EXPECT_EQ(richIconGlyph(icon), codePoint) << static_cast<int>(icon);
}

}  // namespace
}  // namespace qv::editor
