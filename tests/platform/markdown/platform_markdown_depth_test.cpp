// Markdown nested far deeper than anything a person writes: the text at the limit stays, the
// nesting past it goes, and what nests within the limit comes out as before.
#include <gtest/gtest.h>

#include <string>

#include "platform/html/platform_html.h"
#include "platform/html/platform_html_text.h"
#include "platform/markdown/platform_markdown.h"

namespace qv::markdown {
namespace {

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST(MarkdownDepth, FiftyThousandLevelsKeepTheirText) {
  struct Case {
    const char* name;
    std::string markdown;
    const char* tag;  // the element that nests
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"quotes", repeat(">", 50000) + " deep text", "<blockquote>", {"deep text"}},
      {"spaced quotes", repeat("> ", 50000) + "deep *text*", "<blockquote>", {"deep text"}},
      {"bullet lists", repeat("- ", 50000) + "deep text", "<ul>", {"deep text"}},
      {"numbered lists", repeat("1. ", 50000) + "deep text", "<ol>", {"deep text"}},
      {"emphasis", repeat("*a ", 50000) + "deep" + repeat(" a*", 50000), "<em>", {"a a a deep a a"}},
      {"a table in deep quotes", repeat("> ", 50000) + "| h1 | h2 |\n" + repeat("> ", 50000) + "|---|---|\n" +
                                     repeat("> ", 50000) + "| c1 | *c2* |",
       "<blockquote>", {"h1", "h2", "c1", "c2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string html = markdownToHtmlText(c.markdown);
    EXPECT_LE(count(html, c.tag), kMaxMarkdownDepth);
    const std::string plain = html::htmlToPlainText(html::sanitizeHtml(html));
    for (const std::string& text : c.texts) EXPECT_NE(plain.find(text), std::string::npos) << text;
  }
}

TEST(MarkdownDepth, NestingWithinTheLimitIsRenderedAsBefore) {
  const std::string quotes = markdownToHtmlText(repeat("> ", 40) + "q");
  EXPECT_EQ(count(quotes, "<blockquote>"), 40u);
  EXPECT_EQ(count(quotes, "<p>q</p>"), 1u);
  std::string nested;
  for (int level = 0; level < 30; ++level) nested += std::string(2 * level, ' ') + "- item " + std::to_string(level) + "\n";
  const std::string lists = markdownToHtmlText(nested);
  EXPECT_EQ(count(lists, "<ul>"), 30u);
  EXPECT_EQ(count(lists, "<li>"), 30u);
}

}  // namespace
}  // namespace qv::markdown
