// Markdown (GitHub flavoured, through cmark-gfm) and plain text as HTML fragments. The output may
// hold raw HTML written in the Markdown: views show it only through the HTML sanitiser.
#pragma once

#include <string>

namespace qv::markdown {

// The trimmed text rendered with tables, task lists, strike-through, autolinks and footnotes,
// trimmed; plainTextToHtml of the text when the renderer fails. Never fails.
std::string markdownToHtmlText(const std::string& text);

// Paragraphs at every run of two or more line feeds, "&", "<", ">" escaped, remaining line feeds
// as "<br>": "a\nb\n\nc" gives "<p>a<br>b</p><p>c</p>". Empty for blank text.
std::string plainTextToHtml(const std::string& text);

}  // namespace qv::markdown
