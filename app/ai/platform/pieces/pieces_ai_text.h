// AI answers and reports as HTML: the one conversion every AI screen shows them through.
#pragma once

#include <string>

namespace qv::ai {

// The trimmed text read as GitHub-flavoured Markdown (HTML inside it passes through, for the
// sanitiser to judge), ending with a line break; paragraphs of plain text when that fails; ""
// for a blank text.
std::string aiMarkdownToHtml(const std::string& text);

}  // namespace qv::ai
