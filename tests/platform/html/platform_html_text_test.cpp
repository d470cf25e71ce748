// The text utilities over HTML: plain text, blankness, empty paragraphs, dark softening, colour
// luminance, inline styles and the alt test, each as a table of inputs and what they give.
#include "platform/html/platform_html_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qv::html {
namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(HtmlText, PlainTextFollowsBreaksCellsAndEntities) {
  // Blocks and rows end lines, cells are parted by a space, and five empty paragraphs shrink to
  // one blank line. The last case puts an unfinished UTF-8 sequence before a tag, which must not
  // swallow the '<'. Its expected text is written as two literals because "\xC3b" would be read as
  // one longer hex escape.
  const TextCase cases[] = {
      {"<p>a</p><p>b</p>", "a\nb"},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "a b"},
      {"<TR><TH>x</TH><TH>y</TH></TR><tr><td>1</td><td>2</td></tr>", "x y\n1 2"},
      {"x<p></p><p></p><p></p><p></p><p></p>y", "x\n\ny"},
      {"a<br>b<BR/>c<br />d", "a\nb\nc\nd"},
      {"<h2>T</h2><div>d</div><ul><li>i</li></ul>", "T\nd\ni"},
      {"&lt;b&gt; &amp; &quot;q&quot; &#39;s&#39;&nbsp;x", "<b> & \"q\" 's' x"},
      // One entity after the other, so a written "&amp;lt;" reads as "<".
      {"&amp;lt;", "<"},
      {"&copy; &#8212;", "&copy; &#8212;"},
      {"a   \t<br>b", "a\nb"},
      {"  <p> a </p>  ", "a"},
      {"<img src=x><hr>", ""},
      {"a\xC3<b>b</b>", "a\xC3" "b"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(htmlToPlainText(c.input), c.expected) << c.input;
}

// Texts of a megabyte whose every piece could start a match: each comes back in one pass.
TEST(HtmlText, LongTextsFullOfPartialMatchesComeBackWhole) {
  // Each '<' here starts no tag, each carriage return has a line feed to pair with, and each
  // paragraph holds an entity. Work that restarted from every such place would grow with the
  // square of the length.
  std::string comparisons, lines, paragraphs;
  for (int i = 0; i < 200'000; ++i) {
    comparisons += "1 < 2 ";
    lines += "a\r\n";
    paragraphs += "<p>&amp;</p>";
  }
  // Only the very last space is missing, because the end of the text is trimmed.
  EXPECT_EQ(htmlToPlainText("<b>x</b>" + comparisons), "x" + comparisons.substr(0, comparisons.size() - 1));
  // Each "a\r\n" shrinks from 3 bytes to 2, and the tags around them add 3 + 4 = 7, which gives
  // 400007.
  EXPECT_EQ(normaliseEmptyParagraphs("<p>" + lines + "</p>").size(), lines.size() / 3 * 2 + 7);
  // Each paragraph gives "&" and a line break, 2 bytes, and the last break is trimmed: 399999.
  EXPECT_EQ(htmlToPlainText(paragraphs).size(), 200'000u * 2 - 1);
}

TEST(HtmlText, BlankWhenNeitherMediaNorText) {
  struct Blank {
    const char* html;
    bool blank;
  };
  // Media counts even without content, and so do a rule and an empty table. Line breaks, spaces
  // and non-breaking spaces don't.
  const Blank cases[] = {
      {"", true},
      {"<p><br></p>", true},
      {"<P>&nbsp;</P>", true},
      {"<p> </p>\n<div></div>", true},
      {"<p><hr></p>", false},
      {"<p><img src=\"https://a.example/x.png\"></p>", false},
      {"<IMG SRC=x>", false},
      {"<table></table>", false},
      {"<iframe></iframe>", false},
      {"<video></video>", false},
      {"<figure></figure>", false},
      {"<p>x</p>", false},
      // A tag that only begins with a media name is not one.
      {"<imgx></imgx><hrs></hrs>", true},
  };
  for (const Blank& c : cases) EXPECT_EQ(isBlankHtml(c.html), c.blank) << c.html;
}

TEST(HtmlText, EmptyParagraphsKeepTheirLine) {
  // Only a bare p is filled; one with attributes stays as it is. White space and &nbsp; inside
  // count as empty. Line ends become "\n", and white space around the whole text is trimmed, so a
  // text of nothing else becomes empty.
  const TextCase cases[] = {
      {"", ""},
      {"  \n ", ""},
      {"<p></p>", "<p><br></p>"},
      {"<P> &nbsp; &nbsp;</P>", "<p><br></p>"},
      {"<p class=\"x\"></p>", "<p class=\"x\"></p>"},
      {"<p>a</p>\r\n<p>\r\n</p>", "<p>a</p>\n<p><br></p>"},
      {"  <p>a</p>  ", "<p>a</p>"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(normaliseEmptyParagraphs(c.input), c.expected) << c.input;
}

TEST(HtmlText, DarkSofteningDropsUnreadableColoursOnly) {
  // Dark text and light backgrounds are dropped, since both assume a light page: #333 goes as a
  // text colour, #ffffe0 as a background. A colour that can't be measured, such as hsl or an
  // unknown name, stays. Where something is dropped the remaining declarations are joined again
  // without empty ones, but a piece without a colon, like "odd", is kept. An emptied style
  // attribute remains as "".
  const TextCase cases[] = {
      {"<span style=\"color:#333\">a</span>", "<span style=\"\">a</span>"},
      {"<span style=\"color:#f5f5f5\">a</span>", "<span style=\"color:#f5f5f5\">a</span>"},
      {"<span style=\"background:#ffffe0\">a</span>", "<span style=\"\">a</span>"},
      {"<span style=\"background:rgb(20,20,20)\">a</span>", "<span style=\"background:rgb(20,20,20)\">a</span>"},
      {"<span style=\"color: black !important\">a</span>", "<span style=\"\">a</span>"},
      {"<span style=\"color: BLACK ! IMPORTANT\">a</span>", "<span style=\"\">a</span>"},
      {"<span style=\"color:hsl(0,0%,0%)\">a</span>", "<span style=\"color:hsl(0,0%,0%)\">a</span>"},
      {"<span style=\"color:rebeccapurple\">a</span>", "<span style=\"color:rebeccapurple\">a</span>"},
      {"<p STYLE = 'font-weight:bold; color:#000000;;  ;text-align:center'>a</p>",
       "<p style='font-weight:bold;text-align:center'>a</p>"},
      {"<td style=\"background-color:#fff;color:#fff;odd\">a</td>", "<td style=\"color:#fff;odd\">a</td>"},
      {"<p>no styles, color:#000</p>", "<p>no styles, color:#000</p>"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(softenColorsForDark(c.input), c.expected) << c.input;
}

TEST(HtmlText, LuminanceOfTheColourFormsItKnows) {
  struct Colour {
    const char* value;
    std::optional<double> luminance;
  };
  // Luminance is 0.2126 red + 0.7152 green + 0.0722 blue, each channel divided by 255 and with no
  // gamma step. For #333 each channel is 51, and 51 / 255 = 0.2. Only some names are known: navy
  // has a value, while red has none. Hex colours need 3 or 6 digits, so #ffff gives nothing.
  const Colour cases[] = {
      {"#000", 0.0},
      {"#FFF", 1.0},
      {"  #ff0000 ", 0.2126},
      {"#00ff00", 0.7152},
      {"#333", 0.2},
      {"rgb(0, 0, 255)", 0.0722},
      {"RGBA(255,255,255,0.5)", 1.0},
      {"rgb(256,0,0)", 0.0},
      {"rgb(99999999999999999999,0,0)", 0.2126},
      {"Black", 0.0},
      {"windowtext", 0.0},
      {"white", 1.0},
      {"navy", 0.0722 * 128 / 255},
      {"midnightblue", (0.2126 * 25 + 0.7152 * 25 + 0.0722 * 112) / 255},
      {"#ffff", std::nullopt},
      {"#12345g", std::nullopt},
      {"hsl(0,0%,0%)", std::nullopt},
      {"red", std::nullopt},
      {"", std::nullopt},
  };
  for (const Colour& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<double> luminance = cssColorLuminance(c.value);
    // Stops here on a mismatch, because the comparison below reads the expected value and needs it
    // to exist.
    ASSERT_EQ(luminance.has_value(), c.luminance.has_value());
    if (luminance) {
      EXPECT_NEAR(*luminance, *c.luminance, 1e-9);
    }
  }
}

TEST(HtmlText, InlineStylesKeepTheirOrderAndTheLastValue) {
  using Entries = InlineStyle::Entries;
  struct Style {
    const char* style;
    Entries entries;
  };
  // A repeated name keeps its first place but takes the last value: color stays ahead of font-size
  // and becomes blue. A piece is split at its first colon, so "a:b:c" gives "b:c", and one without
  // a name or a value is skipped. Semicolons split even inside url(), which cuts that value short.
  const Style cases[] = {
      {"", {}},
      {"color: red; FONT-Weight : bold ", {{"color", "red"}, {"font-weight", "bold"}}},
      {"color:red;font-size:12px;color:blue", {{"color", "blue"}, {"font-size", "12px"}}},
      {";:x;noColon; :y;empty:;  ;a:b:c", {{"a", "b:c"}}},
      {"background:url(a;b)", {{"background", "url(a"}}},
  };
  for (const Style& c : cases) EXPECT_EQ(parseInlineStyle(c.style).entries(), c.entries) << c.style;

  InlineStyle style = parseInlineStyle("width:10px;height:auto");
  EXPECT_EQ(style.value("height"), "auto");
  // An absent name gives a null pointer, so callers must test it before use.
  EXPECT_EQ(style.find("margin"), nullptr);
  // The result tells whether there was anything to remove, hence false the second time.
  EXPECT_TRUE(style.erase("width"));
  EXPECT_FALSE(style.erase("width"));
  // A name not yet present goes to the end, after the entries already there.
  style.set("max-width", "100%");
  EXPECT_EQ(style.entries(), (Entries{{"height", "auto"}, {"max-width", "100%"}}));
}

TEST(HtmlText, AltCountsOnlyWhenItSaysSomething) {
  struct Alt {
    const char* tag;
    bool hasAlt;
  };
  // The attribute name must match as a whole, so data-alt doesn't count, though letter case and
  // spaces around '=' don't matter. An alt of nothing but spaces says nothing, and the title after
  // an empty alt must not be taken for its value.
  const Alt cases[] = {
      {"<img src=\"x\" alt=\"\">", false},
      {"<img src=\"x\" alt=\"  \">", false},
      {"<img src=\"x\" alt='x'>", true},
      {"<img src=\"x\" ALT = \"Ảnh\">", true},
      {"<img src=\"x\" data-alt=\"x\">", false},
      {"<img src=\"x\" alt=\"\" title=\"y\">", false},
      {"<img src=\"x\">", false},
  };
  for (const Alt& c : cases) EXPECT_EQ(imageHasAlt(c.tag), c.hasAlt) << c.tag;
}

}  // namespace
}  // namespace qv::html
