#include "platform/markdown/platform_markdown.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/html/platform_html.h"

namespace qv::markdown {
namespace {

TEST(PlainTextToHtml, ParagraphsAtBlankLinesAndEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\nb\n\nc", "<p>a<br>b</p><p>c</p>"},
      {"", ""},
      {" \n\n \t", ""},
      {"\n\na\n\n\n\nb\n\n", "<p>a</p><p>b</p>"},
      {"a\n \nb", "<p>a<br> <br>b</p>"},
      {"1 < 2 & &amp; \"q\" >", "<p>1 &lt; 2 &amp; &amp;amp; \"q\" &gt;</p>"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(plainTextToHtml(input), expected) << input;
}

TEST(MarkdownToHtml, BlankTextGivesNothing) {
  EXPECT_EQ(markdownToHtmlText(""), "");
  EXPECT_EQ(markdownToHtmlText("  \n\n "), "");
}

TEST(MarkdownToHtml, GithubFlavouredConstructs) {
  EXPECT_EQ(markdownToHtmlText("\n\n**b** _i_\n\n"), "<p><strong>b</strong> <em>i</em></p>");
  const std::string table = markdownToHtmlText("| a | b |\n|---|---|\n| 1 | 2 |");
  EXPECT_NE(table.find("<table>"), std::string::npos) << table;
  EXPECT_NE(table.find("<td>2</td>"), std::string::npos) << table;
  EXPECT_EQ(markdownToHtmlText("~one~ ~~two~~"), "<p><del>one</del> <del>two</del></p>");
  EXPECT_EQ(markdownToHtmlText("see www.example.com"),
            "<p>see <a href=\"http://www.example.com\">www.example.com</a></p>");
  const std::string tasks = markdownToHtmlText("- [x] done\n- [ ] open");
  EXPECT_NE(tasks.find("checkbox"), std::string::npos) << tasks;
  EXPECT_EQ(markdownToHtmlText("1 < 2 & 3"), "<p>1 &lt; 2 &amp; 3</p>");
  const std::string code = markdownToHtmlText("```\nx <y>\n```");
  EXPECT_EQ(code, "<pre><code>x &lt;y&gt;\n</code></pre>");
}

TEST(MarkdownToHtml, FootnoteComesOutAsReferenceAndNote) {
  const std::string html = markdownToHtmlText("Text[^1].\n\n[^1]: The note.");
  EXPECT_NE(html.find("<sup class=\"footnote-ref\"><a href=\"#fn-1\""), std::string::npos) << html;
  EXPECT_NE(html.find("<section class=\"footnotes\""), std::string::npos) << html;
  EXPECT_NE(html.find("The note."), std::string::npos) << html;
  // The note and its link back survive the sanitiser.
  const std::string safe = html::sanitizeHtml(html);
  EXPECT_NE(safe.find("href=\"#fn-1\""), std::string::npos) << safe;
  EXPECT_NE(safe.find("<section class=\"footnotes\">"), std::string::npos) << safe;
}

TEST(MarkdownToHtml, RawHtmlIsKeptForTheSanitiserToClean) {
  const std::string html = markdownToHtmlText("x <img src=x onerror=alert(1)> y");
  EXPECT_EQ(html::sanitizeHtml(html), "<p>x <img> y</p>");
}

}  // namespace
}  // namespace qv::markdown
