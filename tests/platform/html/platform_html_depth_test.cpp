// Deep or odd nesting: the sanitiser keeps the text of what is nested too deep, keeps shallow
// nesting as it was, and the pre-parse bound leaves comments, raw text and quoted values alone.
#include <gtest/gtest.h>

#include <string>

#include "platform/html/platform_html.h"
#include "platform/html/platform_html_text.h"
#include "platform/html/platform_html_nesting.h"

namespace qv::html {
namespace {

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Finds the deepest level with a list of pending nodes instead of recursion, so even a tree that
// had escaped the limit couldn't overflow the stack of the test. The root is level 0: a root
// holding a div that holds a b gives 2.
std::size_t depthOf(const HtmlNode& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const HtmlNode*, std::size_t>> pending{{&root, 0}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const HtmlNode& child : node->children) pending.push_back({&child, depth + 1});
  }
  return deepest;
}

// Checks both halves of the promise: the tree stays shallow, and the text from the innermost level
// and after the nesting survives. Some cases leave their tags unclosed, so the limit can't depend
// on matching end tags.
TEST(SanitizeHtmlDepth, FiftyThousandLevelsKeepTheirTextAndNoMoreThanTheLimit) {
  struct Case {
    const char* open;
    const char* close;
    std::size_t levels = 50000;
  };
  const Case cases[] = {
      {"<div>", "</div>"},   {"<blockquote>", ""},          {"<b>", ""},
      {"<span>", "</span>"}, {"<ul><li>", "</li></ul>"},    {"<ol><li>", ""},
      {"<em><a href=\"https://a.example\">", "</a></em>"}, {"<table><tr><td>", ""},
      {"<b class=\"x\">", "</b>"}, {"<font>", "</font>"},    {"<custom-tag>", ""},
      // Closed by the parser at the next one: siblings, not nesting, so fewer make the point.
      {"<li>", "", 5000},    {"<p>", "", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    const std::string html = repeat(c.open, c.levels) + "deep text" + repeat(c.close, c.levels) + "<p>after</p>";
    const HtmlNode root = parseSafeHtml(html);
    // The root itself counts as level 0, and one level past the limit is allowed.
    EXPECT_LE(depthOf(root), kMaxHtmlDepth + 1);
    const std::string plain = htmlToPlainText(serializeHtml(root));
    EXPECT_NE(plain.find("deep text"), std::string::npos);
    EXPECT_NE(plain.find("after"), std::string::npos);
    // Cleaning the serialised result again must not lose the text either.
    EXPECT_NE(htmlToPlainText(sanitizeHtml(serializeHtml(root))).find("deep text"), std::string::npos);
  }
}

TEST(SanitizeHtmlDepth, NestingWithinTheLimitIsKeptWhole) {
  // One level under the limit, compared as a whole string: nothing may be dropped, moved or
  // rewritten.
  const std::string html = repeat("<div>", kMaxHtmlDepth - 1) + "x" + repeat("</div>", kMaxHtmlDepth - 1);
  EXPECT_EQ(sanitizeHtml(html), html);
  // Each p ends before the next blockquote opens, so 50 repeats make 51 levels and not 100.
  const std::string quotes = repeat("<blockquote><p>q</p>", 50) + repeat("</blockquote>", 50);
  EXPECT_EQ(sanitizeHtml(quotes), quotes);
}

TEST(SanitizeHtmlDepth, TheBoundLeavesOutOnlyTagsPastTheLimit) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t limit;
    std::string expected;
  };
  // In the first case the third div is past a limit of 2, so its start tag and its own end tag
  // both go. In the third, b would be level 3 and is dropped; the end tag of the div then closes
  // the open span as well, which puts the next div back at level 1, where it is kept.
  const Case cases[] = {
      {"past the limit", "<div><div><div>x</div></div></div>", 2, "<div><div>x</div></div>"},
      {"closed elements free their level", "<i><b>1</b><b>2</b></i>", 2, "<i><b>1</b><b>2</b></i>"},
      {"an end tag closes what opened inside", "<div><span><b>x</div><div>y</div>", 2, "<div><span>x</div><div>y</div>"},
      {"unmatched end tags pass", "</em>a</div>", 1, "</em>a</div>"},
      {"void and self-ending tags do not count", "<p>a<p>b<br><li>c<li>d<img src=x>", 1, "<p>a<p>b<br><li>c<li>d<img src=x>"},
      {"comments pass whole", "<i><!-- <b><b><b> --><b>x</b></i>", 1, "<i><!-- <b><b><b> -->x</i>"},
      {"a quoted '>' stays in its tag", "<i title=\"a>b\"><b title='>'>x</b></i>", 1, "<i title=\"a>b\">x</i>"},
      {"raw text is not read as tags", "<i><script>a<b<c><d></script><b>x</b></i>", 2,
       "<i><script>a<b<c><d></script><b>x</b></i>"},
      {"raw text past the limit goes with its element", "<i><script>a<b></script>x</i>", 1, "<i>x</i>"},
      {"raw text past the limit that shows stays text", "<i><xmp><b>x</b></xmp></i>", 1, "<i>&lt;b>x&lt;/b></i>"},
      {"a stray '<' is text", "a < b <3 <i>x</i>", 0, "a < b <3 x"},
      {"letter case of names is ignored", "<DIV><Div>x</dIv></div>", 1, "<DIV>x</div>"},
  };
  // Each case carries its own limit, down to 0, where no counted tag is left but a '<' that starts
  // no tag still passes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(boundHtmlNesting(c.input, c.limit), c.expected);
  }
}

}  // namespace
}  // namespace qv::html
