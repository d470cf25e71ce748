#include "platform/html/platform_html.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::html {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(SanitizeHtml, KeepsAllowedMarkupAndRemovesWhatCouldRunOrLeak) {
  const Case cases[] = {
      {"<img src=x onerror=alert(1)>", "<img>"},
      {"<img src=\"https://a.example/p.png\" onload=\"x()\" alt=\"p\">",
       "<img src=\"https://a.example/p.png\" alt=\"p\">"},
      {"<p onclick=\"x()\" style=\"color:red\">hi</p>", "<p>hi</p>"},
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

TEST(SanitizeHtml, CleanedHtmlStaysTheSameWhenCleanedAgain) {
  const std::string once = sanitizeHtml("<p title='a\"b'>x &lt;y&gt;</p><img src=\"http://a.example/x\" title=z>");
  EXPECT_EQ(sanitizeHtml(once), once);
}

TEST(OpenableLink, OnlyWebMailAndPhoneAddresses) {
  for (const char* url : {"http://a.example", "HTTPS://a.example/x", "mailto:a@b.example", "tel:+84"}) {
    EXPECT_TRUE(isOpenableLink(url)) << url;
  }
  for (const char* url : {"javascript:x()", "file:///tmp/x", "data:text/html,x", "ftp://a.example", "/admin/x",
                          "relative", "", "vbscript:x"}) {
    EXPECT_FALSE(isOpenableLink(url)) << url;
  }
}

TEST(HtmlPlainText, BlocksOnTheirOwnLinesAndBreaksKept) {
  EXPECT_EQ(htmlToPlainText(parseSafeHtml("<h1>T</h1><p>a<br>b</p><ul><li>x</li><li>y</li></ul>")), "T\na\nb\nx\ny");
}

}  // namespace
}  // namespace qv::html
