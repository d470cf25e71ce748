/*
 * Runs small pieces of HTML through the sanitiser and compares the exact text that comes back, so
 * attribute order, quoting and escaping count as much as what was kept. Markup and styles are
 * tables of input and expected output for sanitizeHtml. Picture addresses go through parseSafeHtml
 * instead, because they need an option and a look at single attributes. Links are judged on their
 * address alone by isOpenableLink. The tests share no state and can run in any order.
 */
#include "platform/html/platform_html.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/html/platform_html_text.h"

namespace qv::html {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(SanitizeHtml, KeepsAllowedMarkupAndRemovesWhatCouldRunOrLeak) {
  // Unwanted elements go in two ways: font is unwrapped and its content stays, while script,
  // style, iframe, svg and form go with what they hold. Schemes are compared after dropping the
  // leading space, the tab and the letter case, as a browser would. The HTML parser also leaves
  // its mark: a td outside a table is reduced to its text, and a table gains a tbody.
  const Case cases[] = {
      {"<img src=x onerror=alert(1)>", "<img>"},
      {"<img src=\"https://a.example/p.png\" onload=\"x()\" alt=\"p\">",
       "<img src=\"https://a.example/p.png\" alt=\"p\">"},
      {"<p onclick=\"x()\" style=\"color:red\">hi</p>", "<p style=\"color:red\">hi</p>"},
      {"<script>alert(1)</script><b>bold</b>", "<b>bold</b>"},
      {"<style>p{}</style><iframe src=\"https://a.example\"></iframe>ok", "ok"},
      {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\" JaVa\tScRipt:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"file:///etc/passwd\">x</a>", "<a>x</a>"},
      {"<a href=\"data:text/html,x\">x</a>", "<a>x</a>"},
      {"<a href=\"https://a.example/?q=1&amp;r=2\">x</a>", "<a href=\"https://a.example/?q=1&amp;r=2\">x</a>"},
      {"<a href=\"mailto:a@b.example\">m</a><a href=\"tel:+84123\">t</a>",
       "<a href=\"mailto:a@b.example\">m</a><a href=\"tel:+84123\">t</a>"},
      {"<a href=\"#fn-1\" id=\"fnref-1\">1</a>", "<a href=\"#fn-1\" id=\"fnref-1\">1</a>"},
      {"<font color=red>plain <em>em</em></font>", "plain <em>em</em>"},
      {"<svg><script>x()</script></svg>after", "after"},
      {"<form action=\"https://a.example\"><input type=text name=q></form>", ""},
      {"<li><input type=\"checkbox\" checked disabled> done</li>",
       "<li><input type=\"checkbox\" checked=\"\" disabled=\"\"> done</li>"},
      {"1 < 2 & \"q\"", "1 &lt; 2 &amp; \"q\""},
      {"<td colspan=2 onmouseover=x>c</td>", "c"},
      {"<table><tr><td colspan=2 onmouseover=x>c</td></tr></table>",
       "<table><tbody><tr><td colspan=\"2\">c</td></tr></tbody></table>"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeHtml(c.input), c.expected) << c.input;
}

TEST(SanitizeHtml, StylesKeepOnlyHowTextAndPicturesLook) {
  // Declarations are judged one by one, and the style attribute goes when none is left. Sizes such
  // as width stay on img but not on p. Entities are decoded before the check, so "&#117;rl(x)" is
  // seen as "url(x)". In the last case the double quote inside the value comes back as &quot;, so
  // the onclick stays part of the style text and never becomes an attribute.
  const Case cases[] = {
      {"<span style=\"COLOR: #333; Background-Color:#fff;font-weight:700\">a</span>",
       "<span style=\"color:#333;background-color:#fff;font-weight:700\">a</span>"},
      {"<p style=\"text-align:center;line-height:2;padding-left:32px;font-size:18px;font-style:italic;"
       "text-decoration:underline\">a</p>",
       "<p style=\"text-align:center;line-height:2;padding-left:32px;font-size:18px;font-style:italic;"
       "text-decoration:underline\">a</p>"},
      {"<p style=\"position:fixed;top:0;z-index:9;display:none;margin-left:80px\">a</p>", "<p>a</p>"},
      {"<p style=\"background:url(x)\">a</p>", "<p>a</p>"},
      {"<p style=\"background-color:URL(https://a.example/x.png);color:red\">a</p>", "<p style=\"color:red\">a</p>"},
      {"<p style=\"color:expression(alert(1))\">a</p>", "<p>a</p>"},
      {"<p style=\"color:\\72\\65\\64\">a</p>", "<p>a</p>"},
      {"<p style=\"color:&#117;rl(x)\">a</p>", "<p>a</p>"},
      {"<img src=\"https://a.example/p.png\" style=\"width:300px;height:auto;max-width:100%;float:left\">",
       "<img src=\"https://a.example/p.png\" style=\"width:300px;height:auto;max-width:100%\">"},
      {"<p style=\"width:300px\">a</p>", "<p>a</p>"},
      {"<p style=\";;:x;color:;color:blue;color:green\">a</p>", "<p style=\"color:green\">a</p>"},
      {"<p style='color:red\" onclick=\"x()'>a</p>", "<p style=\"color:red&quot; onclick=&quot;x()\">a</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeHtml(c.input), c.expected) << c.input;
}

TEST(SanitizeHtml, CleanedHtmlStaysTheSameWhenCleanedAgain) {
  // The input mixes single quotes, no quotes and entities, so the first pass has something to
  // rewrite. Escaping twice would show in the second, for example as "&amp;lt;" for "&lt;".
  const std::string once = sanitizeHtml("<p title='a\"b'>x &lt;y&gt;</p><img src=\"http://a.example/x\" title=z>");
  EXPECT_EQ(sanitizeHtml(once), once);
}

TEST(OpenableLink, OnlyWebMailAndPhoneAddresses) {
  // The scheme is matched in any letter case.
  for (const char* url : {"http://a.example", "HTTPS://a.example/x", "mailto:a@b.example", "tel:+84"}) {
    EXPECT_TRUE(isOpenableLink(url)) << url;
  }
  // The list of schemes is closed: ftp is refused although it is harmless to write, and so is an
  // address without a scheme, such as a path or an empty string.
  for (const char* url : {"javascript:x()", "file:///tmp/x", "data:text/html,x", "ftp://a.example", "/admin/x",
                          "relative", "", "vbscript:x"}) {
    EXPECT_FALSE(isOpenableLink(url)) << url;
  }
}

TEST(SanitizeHtml, PicturePathsAreKeptOnlyWhenAskedAndNoOtherSchemeEver) {
  // address, kept by default, kept when the view fetches paths from its server
  const std::tuple<const char*, bool, bool> cases[] = {
      {"https://a.example/p.png", true, true},
      {"HTTP://a.example/p.png", true, true},
      {"/uploads/a.png", false, true},
      {"uploads/a.png", false, true},
      {"uploads/a.png?w=200#top", false, true},
      {"/uploads/..png", false, true},
      {"file:///etc/passwd", false, false},
      {"FILE:/home/u/a.png", false, false},
      {"javascript:alert(1)", false, false},
      {" java\tscript:alert(1)", false, false},
      {"data:image/png;base64,AAAA", false, false},
      {"blob:https://a.example/1", false, false},
      {"c:/Users/a.png", false, false},
      {"//evil.example/a.png", false, false},
      {"/\\evil.example/a.png", false, false},
      {" /uploads/a.png", false, false},
      {"/uploads/../../etc/a.png", false, false},
      {"/uploads/%2E%2e/a.png", false, false},
      {"..", false, false},
      {"?x=1", false, false},
      {"#a", false, false},
      {"", false, false},
  };
  for (const auto& [address, byDefault, asPath] : cases) {
    // The same markup is parsed twice, so the option is the only difference between the two trees.
    const HtmlNode plain = parseSafeHtml(std::string("<img src=\"") + address + "\">");
    const HtmlNode paths = parseSafeHtml(std::string("<img src=\"") + address + "\">", {.picturePaths = true});
    // A refused address costs the picture its src, not its place in the tree. The check also
    // guards the access to the first child below.
    ASSERT_EQ(plain.children.size(), 1u) << address;
    // A missing attribute reads as empty, so the row with an empty address counts as not kept in
    // both modes.
    EXPECT_EQ(!plain.children[0].attribute("src").empty(), byDefault) << address;
    EXPECT_EQ(!paths.children[0].attribute("src").empty(), asPath) << address;
    if (asPath) {
      // What is kept must be the address as written, with its query and fragment and without being
      // resolved or rewritten.
      EXPECT_EQ(paths.children[0].attribute("src"), address);
    }
  }
}

TEST(HtmlPlainText, BlocksOnTheirOwnLinesAndBreaksKept) {
  // A nested block adds no line of its own: the list and its first item start one line between
  // them.
  EXPECT_EQ(htmlToPlainText(sanitizeHtml("<h1>T</h1><p>a<br>b</p><ul><li>x</li><li>y</li></ul>")), "T\na\nb\nx\ny");
}

}  // namespace
}  // namespace qv::html
