/*
 * Checks the separate steps that turn editor output into the HTML to be saved. Image facts travel
 * beside the markup in two maps keyed by src, one for alt texts and one for kept attributes, and
 * are written back into the tags. Attributes kept from loaded blocks are matched to their elements
 * again, and the stored wrapper is put around the whole. The tests call these steps directly on
 * small hand-written input, without a window, and share no state.
 */
#include <gtest/gtest.h>

#include "app/editor/html/editor_html_export.h"
#include "app/editor/html/editor_html_image.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::editor {
namespace {

// A tag with no entry in either map is returned untouched. Any entry causes a rebuild in a fixed
// order: class, src, data-src, other attributes, alt, style. The alt is then always written, empty
// if none is known, and its quotes are escaped.
TEST(EditorHtmlExport, RebuildsImageTagsFromKeptAttributesAndAlt) {
  struct Case {
    const char* name;
    const char* tag;
    std::map<std::string, std::string> alts;
    std::map<std::string, ImageAttributes> kept;
    const char* expected;
  };
  ImageAttributes inserted = defaultImageAttributes();
  ImageAttributes withClass;
  withClass.cssClass = "c";
  withClass.dataSrc = "big.png";
  withClass.others.set("loading", "lazy");
  withClass.alt = "kept alt";
  // The kept height of 50px is overruled: the rebuilt style begins with "height: auto", and the
  // border follows it.
  withClass.style = {{"border", "0"}, {"height", "50px"}};
  const Case cases[] = {
      {"nothing kept leaves the tag", "<img src=\"a.png\" style=\"max-width: 100%;height: auto\">", {}, {},
       "<img src=\"a.png\" style=\"max-width: 100%;height: auto\">"},
      {"only an alt", "<img src=\"a.png\" style=\"max-width: 100%;height: auto\">", {{"a.png", "A"}}, {},
       "<img src=\"a.png\" alt=\"A\" style=\"max-width: 100%;\">"},
      {"a width of 300px", "<img src=\"a.png\" style=\"max-width: 100%;width: 300px;height: auto\">",
       {{"a.png", "A \"q\""}}, {},
       "<img src=\"a.png\" alt=\"A &quot;q&quot;\" style=\"width: 300px; height: auto; max-width: 100%;\">"},
      {"an inserted image", "<img src=\"a.png\" style=\"max-width: 100%;width: 800px;height: auto\">", {},
       {{"a.png", inserted}},
       "<img src=\"a.png\" alt=\"\" style=\"width: 800px; height: auto; padding: 10px; margin: 0 auto; display: block;\">"},
      {"every kept attribute in order", "<img src=\"a.png\">", {}, {{"a.png", withClass}},
       "<img class=\"c\" src=\"a.png\" data-src=\"big.png\" loading=\"lazy\" alt=\"kept alt\" style=\"height: auto; border: 0;\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rebuildImageTag(c.tag, c.alts, c.kept), c.expected);
  }
}

// Both images have the same src and an alt in the map, yet the one inside the show_flex_detail row
// must come out unchanged. The decision therefore rests on the surrounding element, not on the
// address.
TEST(EditorHtmlExport, ImageRowsKeepTheirTags) {
  const std::string html = "<p><img src=\"a.png\"></p><div class=\"show_flex_detail flex_1\"><img src=\"a.png\"></div>";
  EXPECT_EQ(restoreImageTags(html, {{"a.png", "A"}}, {}),
            "<p><img src=\"a.png\" alt=\"A\" style=\"max-width: 100%;\"></p><div class=\"show_flex_detail flex_1\"><img "
            "src=\"a.png\"></div>");
}

TEST(EditorHtmlExport, KeptBlocksFindTheirElements) {
  auto fragment = richtext::parseHtmlFragment("<div><h2>Edited</h2><p>same</p><p>changed</p></div>");
  std::vector<RichKeptBlock> blocks = {
      {"h2", "Original", {{"id", "h"}}, {}, std::nullopt},
      {"p", "same", {{"class", "k"}}, {{"line-height", "2"}}, std::nullopt},
      {"p", "before edit", {{"class", "lost"}}, {}, std::nullopt},
  };
  // The third kept block matches no paragraph by text, so its class is dropped. It must not land
  // on "changed", even though the numbers of paragraphs and kept paragraphs agree.
  restoreKeptBlockAttrs(*fragment->child(0), blocks);
  // The heading by position (as many headings as kept ones), the paragraph by its text.
  EXPECT_EQ(fragment->child(0)->innerHtml(),
            "<h2 id=\"h\">Edited</h2><p class=\"k\" style=\"line-height: 2\">same</p><p>changed</p>");
}

// The closing tag takes its name from the opening one, and its attributes are left out. Text
// without a tag is still written in front, and "div" serves as the closing name.
TEST(EditorHtmlExport, WrapperWithoutATagNameClosesWithDiv) {
  RichHtmlExtras extras;
  extras.wrapper = "<section class=\"a\">";
  EXPECT_EQ(postProcessExportHtml("<p>x</p>", extras, {}, {}, {}), "<section class=\"a\"><p>x</p></section>");
  extras.wrapper = "odd";
  EXPECT_EQ(postProcessExportHtml("<p>x</p>", extras, {}, {}, {}), "odd<p>x</p></div>");
}

TEST(EditorHtmlExport, InlineStylesInTheirOrder) {
  using richtext::Op;
  struct Case {
    richtext::Attributes attributes;
    const char* style;
  };
  // The styles come out in a fixed order, whatever order the attributes are listed in. A named
  // size becomes em, a number gets px and other text gives nothing. Right-to-left text moves the
  // indent to the right side at 40px a level, so 2 gives 80px.
  const Case cases[] = {
      {{{"size", "huge"}}, "font-size: 2.5em"},
      {{{"size", "13.5"}}, "font-size: 13.5px"},
      {{{"size", "big"}}, ""},
      {{{"indent", 2}, {"direction", "rtl"}, {"align", "right"}}, "margin-right:80px;text-align:right;direction:rtl"},
      {{{"font", "serif"}, {"background", "#ff0"}, {"color", "red"}},
       "color:red;background-color:#ff0;font-family: Georgia, Times New Roman, serif"},
      {{{"list", "checked"}}, "list-style-type:'\\2611';padding-left: 0.5em;"},
  };
  for (const Case& c : cases) EXPECT_EQ(exportInlineStyles(Op::insertText("\n", c.attributes)), c.style);
}

TEST(EditorHtmlExport, InsertedImagesCarryTheDefaultStylesOnly) {
  const ImageAttributes inserted = defaultImageAttributes();
  // This text ends without a semicolon; the rebuilt tag in the first test adds one.
  EXPECT_EQ(styleMapToText(inserted.style), "width: 800px; height: auto; padding: 10px; margin: 0 auto; display: block");
  EXPECT_FALSE(inserted.cssClass || inserted.dataSrc || inserted.dataSrcSmall || inserted.alt);
  // A pasted image holds either bytes or a path, so each way of making one must leave the other
  // unset.
  EXPECT_FALSE(PastedImage::fromBytes("png", "paste-1.png").path);
  EXPECT_FALSE(PastedImage::fromFile("/tmp/a.png", "a.png").bytes);
}

}  // namespace
}  // namespace qv::editor
