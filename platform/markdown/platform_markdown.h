// Markdown (GitHub flavoured, through cmark-gfm) and plain text as HTML fragments. The output may
// hold raw HTML written in the Markdown: views show it only through the HTML sanitiser.
#pragma once

#include <cstddef>
#include <string>

namespace qv::markdown {

// Quotes, lists and emphasis nested deeper than this are rendered as the text of the level at
// the limit, so no HTML built from Markdown nests deeper than a view can walk.
inline constexpr std::size_t kMaxMarkdownDepth = 150;

// The trimmed text rendered with tables, task lists, strike-through, autolinks and footnotes,
// trimmed; plainTextToHtml of the text when the renderer fails. Never fails. Content deeper than
// kMaxMarkdownDepth keeps its text, not its nesting.
std::string markdownToHtmlText(const std::string& text);

// Paragraphs at every run of two or more line feeds, "&", "<", ">" escaped, remaining line feeds
// as "<br>": "a\nb\n\nc" gives "<p>a<br>b</p><p>c</p>". Empty for blank text.
std::string plainTextToHtml(const std::string& text);

}  // namespace qv::markdown
