// The embed builders' rules: image sizes and selection, the live table of an embed, and the
// plain forms of blocks.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_embeds.h"

namespace qv::editor {
namespace {

using richtext::TextSelection;

// The style is read first and the width attribute serves when it yields nothing. In the third case
// max-width must not be taken for width, and the empty width that follows counts as none, so the 7
// of the attribute is used. A property name in capitals is not recognised. Values stay text, with
// or without px.
TEST(RichEmbedBuilders, ImageSizesComeFromTheStyleElseTheWidthAttribute) {
  struct Case {
    richtext::Attributes attributes;
    std::optional<std::string> width, height;
  };
  const std::vector<Case> cases = {
      {{{"style", "width: 320px; height: 200px"}}, "320px", "200px"},
      {{{"width", "500"}}, "500", std::nullopt},
      {{{"style", "max-width:90px;width:;"}, {"width", "7"}}, "7", std::nullopt},
      {{{"style", "WIDTH: 5px"}}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const RichImageEmbed image =
        imageEmbedOf({{"image", "https://x.test/a.png"}, c.attributes, {{"align", "center"}}, 4, {}}, {}, false);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.align, "center");
    EXPECT_EQ(image.src, "https://x.test/a.png");
  }
}

// The image sits at offset 4 and is one character long, so a selection must cover 4 to 5. That
// holds for 2 to 5, also when dragged backwards, but not for 2 to 4, which stops in front of it,
// nor for a caret at 4.
TEST(RichEmbedBuilders, AnImageIsSelectedInsideTheSelectionOnlyAndNeverReadOnly) {
  struct Case {
    TextSelection selection;
    bool readOnly;
    bool selected;
  };
  const std::vector<Case> cases = {
      {{2, 5}, false, true},  {{5, 2}, false, true},  {{2, 4}, false, false}, {{4, 4}, false, false},
      {{4, 5}, false, true},  {{2, 5}, true, false},  {{-1, -1}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imageEmbedOf({{"image", "a"}, {}, {}, 4, {}}, c.selection, c.readOnly).selected, c.selected)
        << c.selection.base << "," << c.selection.extent;
  }
}

// The registry keeps live tables by id, outside any one document. An entry stays in use as long as
// the incoming data is what it was made from; different data replaces it.
TEST(RichEmbedBuilders, AnUnreadableTableShowsABlankOneUnderAFreshId) {
  const RichTable blank = liveTableFor("{not json");
  EXPECT_EQ(blank.rows.size(), 2u);
  EXPECT_EQ(blank.rows[0].cells.size(), 2u);
  EXPECT_NE(richTableRegistry().find(blank.id), nullptr);
  EXPECT_NE(liveTableFor("{not json").id, blank.id);
  RichTable stored = blank;
  stored.id = "t-live";
  richTableRegistry().put(stored);
  RichTable typed = stored;
  typed.rows[0].cells[0].html = "typed";
  // The edited table goes in under the same id, while the text passed next is still that of
  // stored, so the edit must survive.
  richTableRegistry().put(typed);
  EXPECT_EQ(liveTableFor(stored.toJsonText()).rows[0].cells[0].html, "typed")
      << "a model typed in stands for the data it was made from";
  RichTable undone = stored;
  undone.rows[0].cells[0].html = "undone";
  EXPECT_EQ(liveTableFor(undone.toJsonText()).rows[0].cells[0].html, "undone") << "other data wins";
  EXPECT_EQ(richTableRegistry().find("t-live")->rows[0].cells[0].html, "undone") << "and makes the model again";
  // The registry outlives the test, so the entry with the fixed id is taken out again.
  richTableRegistry().remove("t-live");
}

TEST(RichEmbedBuilders, BlocksReadAsTheirPlainForms) {
  RichEditorController controller;
  const auto builders = richEmbedBuilders(ui::RichEditorTheme::of(ui::AppPalette::light()), controller);
  std::vector<std::string> types;
  for (const RichEmbedBuilder& builder : builders) types.push_back(builder.type);
  EXPECT_EQ(types, (std::vector<std::string>{"image", "rich-gallery", "rich-hr", "rich-raw", "rich-table"}));
  richtext::Delta document;
  document.insert(richtext::Embed{"image", "a.png"})
      .insert(richtext::Embed{"rich-gallery", "{\"i\":[]}"})
      .insert(richtext::Embed{"rich-hr", ""})
      .insert(richtext::Embed{"rich-raw", "<div><p>Hi</p></div>"})
      .insert(richtext::Embed{"rich-raw", "<div></div>"})
      .insert("\n");
  // The three bytes are U+FFFC, the object replacement character, which stands here for the rule.
  // Raw HTML reads as its text, Hi, and falls back to a label when it has none.
  EXPECT_EQ(richPlainText(document, builders), "[ảnh][bộ ảnh]\xEF\xBF\xBCHi[khối HTML]\n");
}

}  // namespace
}  // namespace qv::editor
